/*
 * Checks the user interface's small parts: picture buttons and boxes, the picture decoders,
 * labels, the title bar, timers and menus. The widget tests put controls into a Window, load skin
 * files through skin(), send synthetic mouse events, and judge the outcome by signals or by pixels
 * of a grab. The timer tests wait inside a nested event loop, because ticks are delivered by a
 * running loop. One test depends on state of the whole process, the decoder plugins already
 * mapped, and skips itself when earlier tests have loaded some.
 */
#include "platform/ui/controls.h"

#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>

#include "platform/system/files.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"

namespace veloro {
namespace {

std::string skin(const char* name) { return readWholeFile(std::string(VELORO_PROGRAM_FOLDER) + "/Skins/Default/" + name); }

// Grabbing renders the widget into a pixmap, so the colour is what the widget paints now, whatever
// covers it on the screen. For a 26x20 button at one pixel per point this reads pixel (13, 10).
QColor centre(QWidget* w) {
    QImage image = w->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

TEST(PictureButton, WithoutPicturesItStillAnswersClicks) {
    Window window({{200, 100}, "t", false});
    auto* button = makeControl<PictureButton>(&window, "关闭按钮", {10, 10, 26, 20});
    button->setPictures("", "", "");
    EXPECT_FALSE(button->hasPicture());
    // Bytes that no decoder reads count the same as no bytes: the button stays without a picture,
    // yet must remain clickable.
    button->setPictures("not a picture", "", "");
    EXPECT_FALSE(button->hasPicture());
    window.show();
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(PictureButton, ShowsTheMouseOverPictureWhileThePointerIsOnIt) {
    Window window({{200, 100}, "t", false});
    auto* button = makeControl<PictureButton>(&window, "关闭按钮", {10, 10, 26, 20});
    button->setPictures(skin("CloseA.gif"), skin("CloseB.gif"), skin("CloseA.gif"));
    ASSERT_TRUE(button->hasPicture());
    window.show();
    // Taken before the enter event, as the reference for both later comparisons. The test needs
    // CloseA.gif and CloseB.gif to differ at their centre pixel.
    QColor normal = centre(button);
    // The three points are the pointer in the button, in the window and on the screen. The button
    // lies at (10, 10), so its own (5, 5) is (15, 15) in the window. Sending the event directly
    // makes the test independent of the real pointer.
    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(65, 65));
    QCoreApplication::sendEvent(button, &enter);
    QColor over = centre(button);
    EXPECT_NE(normal, over);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    EXPECT_EQ(centre(button), normal);
}

TEST(PictureBox, ReadsJpegAndGifAndShowsNothingForMissingBytes) {
    PictureBox box;
    box.setPicture(skin("Top.jpg"));
    ASSERT_FALSE(box.pixmap().isNull());
    EXPECT_EQ(box.pixmap().size(), QSize(22, 26));
    box.setPicture(skin("TopBackground.gif"));
    EXPECT_EQ(box.pixmap().height(), 30);
    // Empty bytes must clear the picture loaded just before, not leave the old one standing.
    box.setPicture("");
    EXPECT_TRUE(box.pixmap().isNull());
}

TEST(Pictures, EveryKindReadsWhetherItsStartNamesItsFormatOrNot) {
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(QColor(240, 132, 36));
    // Encodes the image in memory. The result is a std::string because that is how file contents
    // travel here; it keeps its length, so zero bytes inside the picture survive. Width and height
    // differ, 7 and 5, so a decoder mixing them up would be noticed.
    auto encoded = [&](const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format)) << format;
        return bytes.toStdString();
    };
    // The skin's kinds are named by their start; icons and TIFF pictures go to every decoder.
    for (const char* format : {"JPEG", "PNG", "BMP", "ICO", "TIFF"})
        EXPECT_EQ(pictureFromBytes(encoded(format)).size(), QSize(7, 5)) << format;
    EXPECT_EQ(pictureFromBytes(skin("TopBackground.gif")).height(), 30);
    // The start alone names a GIF, but no picture follows: choosing a decoder by the start must
    // still end in a null pixmap when decoding fails.
    EXPECT_TRUE(pictureFromBytes("GIF8 and nothing more").isNull());
    EXPECT_TRUE(pictureFromBytes("plain text").isNull());
}

TEST(Pictures, OnAScreenOfOnePixelPerPointThePlainFileAloneIsReadAndShown) {
    const std::string path = std::string(VELORO_PROGRAM_FOLDER) + "/Skins/Default/CloseA.gif";
    const PictureFiles files = readPictureFiles(path);
    EXPECT_EQ(files.plain, skin("CloseA.gif"));
    EXPECT_TRUE(files.doubled.empty());

    Window window({{100, 60}, "t", false});
    auto* button = makeControl<PictureButton>(&window, "关闭按钮", {0, 0, 26, 20});
    // Here both sizes are handed over, so the choice between them falls to the button when it
    // paints, not to the reading of the files.
    const PictureFiles both{skin("CloseA.gif"), skin("CloseA@2x.gif")};
    button->setPictures(both, both, both);
    window.show();
    // QImage compares size as well as pixels, so the picture must fill the 26x20 button exactly.
    // Both sides are brought to one pixel format first, since a grab and a decoded GIF may be
    // stored differently.
    EXPECT_EQ(button->grab().toImage().convertToFormat(QImage::Format_RGB32),
              pictureFromBytes(skin("CloseA.gif")).toImage().convertToFormat(QImage::Format_RGB32));
}

// The image decoders (Qt's plugins) mapped into this process.
std::set<std::string> loadedDecoders() {
    // A library is mapped in several segments, each with its own line in the maps file; the set
    // reduces them to one name.
    std::set<std::string> names;
    std::ifstream maps("/proc/self/maps");
    // The searched text is 14 characters long, so skipping 14 from its start leaves the bare file
    // name, such as libqgif.so.
    for (std::string line; std::getline(maps, line);)
        if (auto at = line.find("/imageformats/"); at != std::string::npos) names.insert(line.substr(at + 14));
    return names;
}

TEST(Pictures, TheSkinsPicturesLoadOnlyTheirOwnDecoders) {
    // A decoder stays mapped once loaded, so the comparison means something only in a process that
    // has read no picture yet.
    if (!loadedDecoders().empty()) GTEST_SKIP() << "decoders loaded by an earlier test of this process";
    EXPECT_FALSE(pictureFromBytes(skin("Top.jpg")).isNull());
    EXPECT_FALSE(pictureFromBytes(skin("CloseA.gif")).isNull());
    EXPECT_EQ(loadedDecoders(), (std::set<std::string>{"libqgif.so", "libqjpeg.so"}));
}

TEST(TitleBar, ADragOnItsEmptyPartMovesTheWindowButNotOnALabelThatTakesPresses) {
    Window window({{400, 200}, "t", false});
    auto* bar = makeControl<PictureBox>(&window, "toppic", {0, 0, 400, 30});
    bar->setMovesWindow(true);
    auto* plain = makeControl<TransparentLabel>(bar, "软件名称标签", {33, 4, 60, 24});
    auto* column = makeControl<TransparentLabel>(bar, "栏目2标签", {173, 8, 60, 16});
    column->setHandlesPresses(true);
    window.show();
    const QPoint start = window.pos();

    // The press at x 300 is clear of both labels, which cover 33 to 93 and 173 to 233. From (300,
    // 10) to (350, 40) the pointer goes 50 right and 30 down, and the window must follow by just
    // that, even though y 40 is below the 30 high bar.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(300, 10));
    QTest::mouseMove(bar, QPoint(350, 40));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(350, 40));
    EXPECT_EQ(window.pos(), start + QPoint(50, 30));

    QSignalSpy presses(column, &TransparentLabel::leftPressed);
    QTest::mousePress(column, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(column, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(presses.count(), 1);

    // A label without a handler leaves the press to the title bar.
    QSignalSpy barPresses(bar, &PictureBox::leftPressed);
    // Qt passes a mouse press that a widget ignores on to its parent, which is how the bar gets
    // it. The spy on the bar is made after the drag above, so that press is not counted.
    QTest::mousePress(plain, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(plain, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(barPresses.count(), 1);
}

TEST(TransparentLabel, DrawsItsTextInItsColourOverThePictureBehind) {
    Window window({{200, 40}, "t", false});
    auto* bar = makeControl<PictureBox>(&window, "toppic", {0, 0, 200, 30});
    bar->setPicture(skin("TopBackground.gif"));
    auto* label = makeControl<TransparentLabel>(bar, "文字广告1", {0, 0, 200, 30});
    label->setTextColor(QColor(192, 96, 0));
    // Full blocks fill their character cells, so the row through the middle holds pixels of the
    // pure text colour, not just blended glyph edges.
    label->setText(QStringLiteral("████"));
    window.show();
    QImage image = window.grab().toImage();
    bool orange = false;
    for (int x = 0; x < 60 && !orange; ++x)
        orange = image.pixelColor(x, 15) == QColor(192, 96, 0);
    EXPECT_TRUE(orange);
    EXPECT_NE(image.pixelColor(190, 15), QColor(255, 255, 255));  // the picture shows through
}

TEST(Timer, ZeroStopsItAndANewIntervalRestartsIt) {
    Timer timer;
    // Setting a positive interval starts the timer by itself; there is no separate start.
    timer.setIntervalMs(50);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 50);
    timer.setIntervalMs(0);
    EXPECT_FALSE(timer.isActive());
    timer.setIntervalMs(30);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 30);
    QSignalSpy ticks(&timer, &QTimer::timeout);
    // Returns at the first tick; the 2000 ms are the limit for a slow machine, not a delay.
    EXPECT_TRUE(ticks.wait(2000));
    // A negative interval stops the timer just as zero does.
    timer.setIntervalMs(-5);
    EXPECT_FALSE(timer.isActive());
}

// Runs the thread's event loop for ms, as the program's own loop runs: sleeping when nothing is due.
void runEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(Timer, HeldWhileItsThreadSleepsAndGoingAgainAtTheThreadsNextWake) {
    Timer timer;
    timer.setIntervalMs(20);
    timer.holdWhileIdle();
    QSignalSpy ticks(&timer, &QTimer::timeout);
    runEventLoopFor(600);
    // Unheld, some 30 ticks; a stray wake of the test program lets one more through.
    EXPECT_GE(ticks.count(), 1);
    EXPECT_LT(ticks.count(), 10) << "the sleeping thread was woken for its ticks";
    // Held is not stopped: isRunning() stays true while the ticks are withheld.
    EXPECT_TRUE(timer.isRunning());

    QTimer::singleShot(0, [] {});  // a wake of the thread for something else
    ticks.clear();
    runEventLoopFor(100);
    EXPECT_GE(ticks.count(), 1) << "the next wake did not set the timer going";
    EXPECT_EQ(timer.interval(), 20);
}

TEST(Timer, HeldWhileIdleItStillTicksWithItsPeriodWhileTheThreadWorks) {
    Timer timer;
    timer.setIntervalMs(20);
    timer.holdWhileIdle();
    // Four wakes fall into each 20 ms period, so the hold should hardly show. The ideal is 600 /
    // 20 = 30 ticks; asking for 15 leaves room for a loaded machine.
    QTimer work;  // the thread woken every 5 ms
    work.start(5);
    QSignalSpy ticks(&timer, &QTimer::timeout);
    runEventLoopFor(600);
    EXPECT_GE(ticks.count(), 15);

    // Stopped while held, it stays stopped whatever wakes the thread.
    work.stop();
    // Without the work timer the thread sleeps, so the stop below meets a held timer. A hold that
    // remembered the old interval would start ticking again once the work resumes.
    runEventLoopFor(200);
    timer.setIntervalMs(0);
    EXPECT_FALSE(timer.isRunning());
    work.start(5);
    ticks.clear();
    runEventLoopFor(200);
    EXPECT_EQ(ticks.count(), 0);
    EXPECT_FALSE(timer.isRunning());
}

TEST(Menu, BuildsItemsSeparatorsSubmenusAndIconsAndRunsCommands) {
    QWidget owner;
    int settings = 0, exits = 0;
    QMenu* menu = buildMenu(&owner, {
                                        {"窗口设置", MenuIcon::RedRing, {}, {{"置顶", MenuIcon::None, {}, {}}, {"取消置顶", MenuIcon::None, {}, {}}}},
                                        {"软件选项", MenuIcon::RedRing, [&] { ++settings; }, {}},
                                        separator(),
                                        {"退出", MenuIcon::GreenArrow, [&] { ++exits; }, {}},
                                    });
    auto actions = menu->actions();
    // The separator is an action too, so four entries give four actions, with the separator at
    // index 2.
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), "窗口设置");
    ASSERT_NE(actions[0]->menu(), nullptr);
    EXPECT_EQ(actions[0]->menu()->actions().size(), 2);
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_FALSE(actions[1]->icon().isNull());
    EXPECT_FALSE(actions[3]->icon().isNull());
    EXPECT_TRUE(actions[0]->menu()->actions()[0]->icon().isNull());
    actions[1]->trigger();
    actions[3]->trigger();
    actions[0]->menu()->actions()[0]->trigger();  // no command: nothing happens
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(exits, 1);
    // The style sheet must spell the colour as QColor::name() does: (249, 248, 247) is #f9f8f7.
    EXPECT_TRUE(menu->styleSheet().contains(kMenuColours[0].name()));
}

TEST(Menu, TheLooksSixColoursAreTheDesignsInTheirOrder) {
    const QColor design[6] = {{249, 248, 247}, {215, 212, 204}, {182, 189, 210},
                              {182, 189, 210}, {249, 248, 247}, {182, 189, 210}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(kMenuColours[i], design[i]) << i;
}

TEST(Menu, TheTwoIconsArePaintedRedAndGreen) {
    QImage red = menuIcon(MenuIcon::RedRing).pixmap(15, 15).toImage();
    QImage green = menuIcon(MenuIcon::GreenArrow).pixmap(15, 15).toImage();
    ASSERT_EQ(red.size(), QSize(15, 15));
    EXPECT_GT(red.pixelColor(1, 7).red(), 180);
    EXPECT_EQ(red.pixelColor(7, 3), QColor(Qt::white).toRgb());  // on the ring
    // White would pass the check on green with its 255, so the limit on red is what tells the
    // arrow from a white ground.
    EXPECT_GT(green.pixelColor(7, 12).green(), 140);
    EXPECT_LT(green.pixelColor(7, 12).red(), 100);
}

}  // namespace
}  // namespace veloro
