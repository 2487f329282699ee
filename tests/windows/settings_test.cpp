// The Settings window: what it shows from Config.ini and the server, what its boxes and
// buttons do, and the switch to the About window.
#include "windows/settings/settingswindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>

#include "platform/system/files.h"
#include "platform/system/gbk.h"
#include "platform/web/downloadnotice.h"
#include "tests/support/control.h"
#include "tests/support/testapp.h"
#include "windows/settings/aboutwindow.h"

namespace veloro {
namespace {

using Paths = std::vector<std::string>;
using test::control;
// The result is dereferenced unchecked, so the argument must be text that GBK can express.
std::string gbk(const char* utf8) { return *utf8ToGbk(utf8); }
QString text(const QObject* w, const char* label) { return control<TransparentLabel>(w, label)->text(); }

// The picture a button shows at rest is the skin file's.
bool showsPicture(test::TestApp& app, const QObject* w, const char* name, const char* file) {
    // Both pictures go to RGB32 first, because QImage's comparison also looks at the format. A
    // skin file that gives no picture counts as a mismatch, so two null images can't pass as
    // equal.
    PictureButton* button = control<PictureButton>(w, name);
    QImage shown = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected = pictureFromBytes(app.ctx.skinPicture(file).plain).toImage().convertToFormat(QImage::Format_RGB32);
    return !expected.isNull() && shown == expected;
}

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        app.server.set("/ads/namejt.html", gbk("维洛影音"));
        app.server.set("/ads/nameft.html", gbk("維洛影音"));
        // The trailing space matters: the window appends its own word directly to the name, so
        // "Veloro Video " and "Settings" give "Veloro Video Settings".
        app.server.set("/ads/nameyy.html", "Veloro Video ");
    }
    void store(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (auto& [key, value] : values) app.config.write(key, value);
    }
    // As the options menu opens it.
    SettingsWindow* open(AppContext& ctx) {
        // openSettings() returns while the window is still open, so find() can hand it to the
        // test. The result is null when no Settings window is open.
        ctx.session.openSettings();
        return app.windows.find<SettingsWindow>();
    }
    SettingsWindow* open() { return open(app.ctx); }
    static void click(const QObject* w, const char* button) {
        // The point (6, 6) is the middle of a 13 by 13 check box and still lies inside the larger
        // buttons, so one helper serves both.
        QTest::mouseClick(control<QAbstractButton>(w, button), Qt::LeftButton, {}, QPoint(6, 6));
    }
    test::TestApp app;
};

// The ticked state of the boxes in a fixed order: start, three languages, three renderers, screen,
// tray. The tests fill it by position, so {1, 0, 0, 1, 0, 0, 1, 0, 0} means start, English and the
// third renderer. A new field must also go into ticks(), the comparison, the printing and those
// lists.
struct Ticks {
    bool start, simplified, traditional, english, mode1, mode2, mode3, screen, tray;
};
Ticks ticks(SettingsWindow* w) {
    auto on = [w](const char* box) { return control<CheckBox>(w, box)->isChecked(); };
    return {on("开机启动"), on("简体"), on("繁体"), on("英语"), on("模式1"), on("模式2"), on("模式3"), on("屏保选择"), on("始终置顶4")};
}
bool operator==(const Ticks& a, const Ticks& b) {
    return std::tie(a.start, a.simplified, a.traditional, a.english, a.mode1, a.mode2, a.mode3, a.screen, a.tray) ==
           std::tie(b.start, b.simplified, b.traditional, b.english, b.mode1, b.mode2, b.mode3, b.screen, b.tray);
}
// GoogleTest prints both sides of a failed EXPECT_EQ through this; without it the values would
// appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const Ticks& t) {
    return os << t.start << " lang " << t.simplified << t.traditional << t.english << " mode " << t.mode1 << t.mode2
              << t.mode3 << " screen " << t.screen << " tray " << t.tray;
}

// One set of raw texts as they stand in the configuration, with the title and boxes they must lead
// to.
struct ReadCase {
    const char* what;
    const char* language;
    const char* start;
    const char* rendering;
    const char* screen;
    const char* tray;
    const char* title;
    Ticks expected;
};

// Start, Language, Rendering and Screen are read as numbers, so "01" and "1.0" tick the start box
// just as "1" does. Tray is compared as text: "01" and "1.0" leave its box clear, and only the row
// with "1" ticks it. A text that is no number, such as "x" for Screen, ticks nothing. Language "4"
// matches no language, so the title stays the design's.
const ReadCase kReadCases[] = {
    {"english", "3", "1", "3", "0", "2", "Veloro Video Settings", {1, 0, 0, 1, 0, 0, 1, 0, 0}},
    {"only Tray is compared as text", "1", "01", "2", "1", "01", "维洛影音设置窗口", {1, 1, 0, 0, 0, 1, 0, 1, 0}},
    {"tray one", "2", "0", "1", "1", "1", "維洛影音設置窗口", {0, 0, 1, 0, 1, 0, 0, 1, 1}},
    {"numbers with fractions", "1.0", "1.0", "3.0", "x", "1.0", "维洛影音设置窗口", {1, 1, 0, 0, 0, 0, 1, 0, 0}},
    {"values outside", "4", "2", "0", "-1", "3", "Veloro网络影音系列设置窗口", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

TEST_F(Settings, BoxesAndTitleFollowTheStoredValues) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.what);
        // All five keys are written for each case, because the cases share one configuration and a
        // key left out would keep the previous case's value.
        store({{"Language", c.language}, {"Start", c.start}, {"Rendering", c.rendering}, {"Screen", c.screen}, {"Tray", c.tray}});
        SettingsWindow* w = open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(ticks(w), c.expected);
        // Opening copies the language as text, not as the number it is read as: "1.0" arrives in
        // First and in OpeningLanguage as "1.0".
        EXPECT_EQ(app.config.read("First"), c.language);
        EXPECT_EQ(app.state.OpeningLanguage, c.language);
        // Without this the next open() could find this window still there, with boxes set from the
        // earlier values.
        w->close();
    }
}

TEST_F(Settings, WithoutLanguageTheDesignTextsStayAndFirstIsWrittenEmpty) {
    store({{"Tray", "1"}, {"Start", "1"}});
    app.state.OpeningLanguage = "3";  // from an earlier opening
    SettingsWindow* w = open();
    EXPECT_EQ(w->windowTitle(), "Veloro网络影音系列设置窗口");
    EXPECT_EQ(text(w, "透明标签1"), "开机启动");
    EXPECT_EQ(text(w, "透明标签2"), "开机启动本程序");
    // The design text names VMR9 where the texts for languages 1 to 3 name EVR, so this line tells
    // an untouched label from a translated one.
    EXPECT_EQ(text(w, "透明标签11"), "WindowsVista/7/8系统，推荐使用VMR9");
    EXPECT_EQ(text(w, "透明标签9"), "选择合适的渲染器，能有效提升视频画质，重启本软件后生效");
    // These buttons take their pictures from the language, so without one they stay bare. The
    // close button has the same picture in every language and gets it regardless.
    for (const char* button : {"选项按钮", "关于按钮", "图形按钮1", "图形按钮2", "图形按钮3"})
        EXPECT_FALSE(control<PictureButton>(w, button)->hasPicture()) << button;
    EXPECT_TRUE(control<PictureButton>(w, "关闭按钮")->hasPicture());
    EXPECT_EQ(ticks(w), (Ticks{1, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(app.server.paths().empty());
    EXPECT_EQ(app.state.OpeningLanguage, "");
    // The file itself is searched because read() returns an empty text for a missing key too, and
    // so can't show that First was written.
    const std::string stored = readWholeFile(app.config.path());
    const size_t first = stored.find("First=");
    ASSERT_NE(first, std::string::npos) << stored;
    // "First=" has six characters; the seventh must be the line end, in either style, so a value
    // after the sign would fail.
    EXPECT_TRUE(stored.compare(first, 7, "First=\r") == 0 || stored.compare(first, 7, "First=\n") == 0) << stored;
}

TEST_F(Settings, WhileTheProgramNameTravelsTheTitleIsBlankNotTheDesigns) {
    app.config.write("Language", "3");
    // This server keeps requests waiting until the test answers them, which makes the state
    // between the question and the answer visible.
    test::HeldServer slow(app);
    auto* w = open(slow.ctx);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(slow.waiting.size(), 1u);
    EXPECT_EQ(w->windowTitle(), "");
    slow.answerAll("Veloro");
    // The answer has no trailing space here, so the name and the word run together.
    EXPECT_EQ(w->windowTitle(), "VeloroSettings");
}

TEST_F(Settings, TextsAndPicturesFollowTheLanguage) {
    struct LanguageCase {
        const char* code;
        const char* namePage;
        const char* heading;      // 透明标签1
        const char* advice;       // 透明标签11
        const char* trayText;     // 透明标签13
        const char* optionTab;
        const char* aboutTab;
        const char* confirm;
    };
    const LanguageCase cases[] = {
        {"1", "/ads/namejt.html", "开机启动", "WindowsVista/7/8系统，推荐使用EVR", "勾选是否托盘关闭程序", "OptionA.gif",
         "AboutB.gif", "ConfirmA.gif"},
        {"2", "/ads/nameft.html", "開機啓動", "WindowsVista/7/8系統，推薦使用EVR", "勾選是否托盤關閉程序", "OptionE.gif",
         "AboutD.gif", "ConfirmC.gif"},
        {"3", "/ads/nameyy.html", "Auto", "WindowsVista/7/8, recommend the use of EVR", "Check whether the tray close program",
         "OptionG.gif", "AboutF.gif", "ConfirmE.gif"},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.code);
        // Forgets the requests of the previous language, so that the list checked below belongs to
        // this opening alone.
        app.server.clearRequests();
        store({{"Language", c.code}});
        SettingsWindow* w = open();
        EXPECT_EQ(app.server.paths(), Paths{c.namePage});
        EXPECT_EQ(text(w, "透明标签1"), QString::fromUtf8(c.heading));
        EXPECT_EQ(text(w, "透明标签11"), QString::fromUtf8(c.advice));
        EXPECT_EQ(text(w, "透明标签13"), QString::fromUtf8(c.trayText));
        // The names of the languages stay in their own script whichever language is active, so
        // these three checks have no column in the table.
        EXPECT_EQ(text(w, "透明标签4"), "中文简体");
        EXPECT_EQ(text(w, "取消置顶标签"), "中文繁體");
        EXPECT_EQ(text(w, "取消置顶标签1"), "English");
        EXPECT_TRUE(showsPicture(app, w, "选项按钮", c.optionTab));
        EXPECT_TRUE(showsPicture(app, w, "关于按钮", c.aboutTab));
        EXPECT_TRUE(showsPicture(app, w, "图形按钮1", c.confirm));
        EXPECT_TRUE(showsPicture(app, w, "关闭按钮", "CloseA.gif"));
        // A translation longer than the design's text could be cut off; the width of each label's
        // text in its own font must fit the label.
        for (TransparentLabel* label : w->findChildren<TransparentLabel*>())
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
        w->close();
    }
}

TEST_F(Settings, DesignPlacesColoursAndAFrame) {
    store({{"Language", "1"}});
    SettingsWindow* w = open();
    EXPECT_EQ(w->geometry(), QRect(50, 50, 552, 352));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(control(w, "开机启动")->geometry(), QRect(248, 53, 13, 13));
    EXPECT_EQ(control(w, "始终置顶4")->geometry(), QRect(248, 250, 13, 13));
    EXPECT_EQ(control(w, "透明标签9")->geometry(), QRect(160, 138, 368, 24));
    EXPECT_EQ(control(w, "图形按钮3")->geometry(), QRect(398, 300, 81, 27));
    EXPECT_EQ(control(w, "图片框2")->geometry(), QRect(550, 0, 2, 352));
    EXPECT_EQ(control(w, "透明标签9")->palette().color(QPalette::WindowText), QColor(128, 224, 0));
    EXPECT_EQ(control(w, "透明标签13")->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    QImage shot = w->grab().toImage();
    // The frame is one pixel wide: row 0, row 351, column 0 and column 551 have the frame's
    // colour, and the pixels next to it at the top and right already have the body's. The window
    // is 552 by 352, so 551 and 351 are its last column and row.
    EXPECT_EQ(QColor(shot.pixel(200, 0)), QColor(51, 51, 51));
    EXPECT_EQ(QColor(shot.pixel(200, 1)), QColor(6, 6, 6));
    EXPECT_EQ(QColor(shot.pixel(0, 200)), QColor(51, 51, 51));
    EXPECT_EQ(QColor(shot.pixel(551, 200)), QColor(51, 51, 51));
    EXPECT_EQ(QColor(shot.pixel(550, 200)), QColor(6, 6, 6));
    EXPECT_EQ(QColor(shot.pixel(200, 351)), QColor(51, 51, 51));
    for (QCheckBox* box : w->findChildren<QCheckBox*>()) EXPECT_TRUE(box->text().isEmpty());
}

// Language boxes are stored at the click, unlike the others, which wait for Confirm or Apply.
// Cancel therefore can't take a language choice back, but leaves the remaining keys untouched.
TEST_F(Settings, ALanguageBoxWritesItsCodeAtTheClickAndCancelKeepsIt) {
    store({{"Language", "1"}});
    SettingsWindow* w = open();
    click(w, "繁体");
    EXPECT_EQ(ticks(w), (Ticks{0, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(app.config.read("Language"), "2");
    click(w, "繁体");  // clearing the box still stores its code
    EXPECT_EQ(ticks(w), (Ticks{0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(app.config.read("Language"), "2");
    click(w, "图形按钮2");
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(app.config.read("Language"), "2");
    EXPECT_EQ(app.config.read("Tray"), "");  // nothing applied
    EXPECT_TRUE(app.system.autostartCalls.empty());

    // The next opening starts from the stored language: Confirm there restarts nothing.
    SettingsWindow* again = open();
    EXPECT_EQ(app.state.OpeningLanguage, "2");
    EXPECT_TRUE(control<CheckBox>(again, "繁体")->isChecked());
    click(again, "图形按钮1");
    EXPECT_TRUE(again->isClosed());
    // The window compares the language with the one stored when it opened. Both are "2" now,
    // although the first opening began with "1".
    EXPECT_TRUE(app.system.programsStarted.empty());
    // Applying writes "2" for a clear tray box and "1" for a ticked one, never an empty text. An
    // empty Tray elsewhere in these tests thus shows that nothing was applied.
    EXPECT_EQ(app.config.read("Tray"), "2");
}

// The texts of the notices now on screen. Notices are top-level windows, so they are looked up
// through the application and not through the Settings window.
std::vector<QString> notices() {
    std::vector<QString> texts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* n = qobject_cast<DownloadNotice*>(w); n && n->isVisible()) texts.push_back(n->text());
    return texts;
}

// Notifiers are children of the application object and outlive the window that caused them, so the
// count may include ones from earlier in the process.
size_t notifiers() { return QCoreApplication::instance()->findChildren<DownloadNotifier*>(Qt::FindDirectChildrenOnly).size(); }

// For tests that make a notice appear. Notices and notifiers don't belong to the fixture's
// members; left alone, they would still be there in the next test, which waits for exactly one
// notice.
class UnsavedSettings : public Settings {
protected:
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<DownloadNotice*>(w)) w->close();
        qDeleteAll(QCoreApplication::instance()->findChildren<DownloadNotifier*>(Qt::FindDirectChildrenOnly));
    }
};

TEST_F(UnsavedSettings, AnAutostartEntryThatCannotBeWrittenIsToldOnceInTheInterfaceLanguage) {
    store({{"Language", "3"}});
    app.system.autostartStored = false;
    // Taken before the window opens, so the final check measures what this test adds and doesn't
    // rely on starting from zero.
    const size_t before = notifiers();
    SettingsWindow* w = open();
    click(w, "开机启动");
    click(w, "图形按钮1");
    EXPECT_TRUE(w->isClosed());
    // The notice appears through the event loop, some time after the click, so the test has to
    // keep events running while it waits.
    ASSERT_TRUE(QTest::qWaitFor([] { return notices().size() == 1; }, 10000));
    EXPECT_EQ(notices().front(),
              "Settings not saved\nThe automatic start cannot be written: your choices last only until the program ends.");
    // Later choices in the same run tell nothing more.
    click(open(), "图形按钮1");
    click(open(), "图形按钮3");
    // Confirm and then Apply have both run again since the notice, and still only one notifier was
    // added.
    EXPECT_EQ(notifiers(), before + 1);
}

TEST_F(UnsavedSettings, SettingsKeptInMemoryNameTheirFile) {
    // Must come before the first store(): a directory now stands where the file would go, so
    // writing fails from the start. The values stay readable from memory, as the next check shows.
    std::filesystem::create_directory(app.config.path());  // what the first write cannot replace
    store({{"Language", "2"}});
    EXPECT_EQ(app.config.read("Language"), "2");
    SettingsWindow* w = open();
    click(w, "始终置顶4");
    click(w, "图形按钮3");
    EXPECT_FALSE(w->isClosed());
    ASSERT_TRUE(QTest::qWaitFor([] { return notices().size() == 1; }, 10000));
    // The message is in Traditional Chinese, following Language "2", and contains the full path of
    // the file that couldn't be written.
    EXPECT_EQ(notices().front(), QString::fromStdString("設定未能儲存\n無法寫入 " + app.config.path() +
                                                        "，所做的設定只保留到程式結束。"));
    EXPECT_EQ(app.config.read("Tray"), "1");
}

TEST_F(Settings, RendererBoxesClearEachOtherAndAClearedOneIsNotStored) {
    store({{"Language", "1"}, {"Rendering", "2"}});
    SettingsWindow* w = open();
    click(w, "模式1");
    EXPECT_TRUE(control<CheckBox>(w, "模式1")->isChecked());
    EXPECT_FALSE(control<CheckBox>(w, "模式2")->isChecked());
    EXPECT_EQ(app.config.read("Rendering"), "2");  // stored only by Apply
    // A second click clears the box without bringing the previous choice back, so no renderer is
    // ticked. Apply then has no renderer to store and leaves the old "2" in place.
    click(w, "模式1");
    EXPECT_EQ(ticks(w), (Ticks{0, 1, 0, 0, 0, 0, 0, 0, 0}));
    click(w, "图形按钮3");
    EXPECT_FALSE(w->isClosed());
    EXPECT_EQ(app.config.read("Rendering"), "2");
}

TEST_F(Settings, ApplyStoresTheBoxesAndTheWindowStaysOpen) {
    // Tray starts ticked, so the click below clears it and "2" is expected, while the other three
    // boxes start clear and are ticked.
    store({{"Language", "3"}, {"Tray", "1"}});
    SettingsWindow* w = open();
    click(w, "开机启动");
    click(w, "始终置顶4");
    click(w, "模式2");
    click(w, "屏保选择");
    click(w, "图形按钮3");
    EXPECT_FALSE(w->isClosed());
    EXPECT_EQ(app.config.read("Start"), "1");
    EXPECT_EQ(app.config.read("Tray"), "2");
    EXPECT_EQ(app.config.read("Rendering"), "2");
    EXPECT_EQ(app.config.read("Screen"), "1");
    EXPECT_EQ(app.system.autostartCalls, Paths{"register veloro " + app.dir.file("veloro")});
    // Ticking the screen box leads to a single call with false, which switches the screen saver
    // off.
    EXPECT_EQ(app.system.screenSaver, std::vector<bool>{false});
    EXPECT_TRUE(app.system.programsStarted.empty());
}

TEST_F(Settings, ALanguageThatCameBackToItsOpeningValueRestartsNothing) {
    store({{"Language", "1"}});
    SettingsWindow* w = open();
    click(w, "英语");
    click(w, "简体");
    click(w, "图形按钮3");
    // The language went from 1 to 3 and back to 1. Only the value at Apply is compared with the
    // opening one, so the detour doesn't count.
    EXPECT_TRUE(app.system.programsStarted.empty());
    EXPECT_EQ(app.system.endProcessCalls, 0);

    // Apply left the window open, so its opening language is still "1". Now "3" differs from it,
    // and Confirm starts the program again and ends the running process once.
    click(w, "英语");
    click(w, "图形按钮1");
    EXPECT_EQ(app.system.programsStarted, Paths{app.dir.file("veloro")});
    EXPECT_EQ(app.system.endProcessCalls, 1);
}

TEST_F(Settings, CloseButtonAndEscapeCloseWithoutApplying) {
    store({{"Language", "1"}});
    SettingsWindow* w = open();
    click(w, "开机启动");
    click(w, "关闭按钮");
    EXPECT_TRUE(w->isClosed());
    SettingsWindow* again = open();
    click(again, "开机启动");
    QTest::keyClick(again, Qt::Key_Escape);
    EXPECT_TRUE(again->isClosed());
    // The start box was ticked in both windows; the key is still empty because a tick reaches the
    // configuration only through Confirm or Apply.
    EXPECT_EQ(app.config.read("Start"), "");
    EXPECT_TRUE(app.system.autostartCalls.empty());
}

TEST_F(Settings, TheTabsSwitchBetweenTheTwoPagesLeavingOneOpen) {
    store({{"Language", "1"}});
    SettingsWindow* first = open();
    std::vector<std::string> seen;
    auto openNow = [&] {
        // Joins the names of the open pages, so both being open at once would read "settingsabout"
        // and fail the comparison with the expected sequence.
        return std::string(app.windows.find<SettingsWindow>() ? "settings" : "") +
               (app.windows.find<AboutWindow>() ? "about" : "");
    };
    click(first, "关于按钮");
    seen.push_back(openNow());
    AboutWindow* about = app.windows.find<AboutWindow>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isModal());
    click(about, "选项按钮");
    seen.push_back(openNow());
    SettingsWindow* settings = app.windows.find<SettingsWindow>();
    ASSERT_NE(settings, nullptr);
    // Coming back from the About page creates a new Settings window; the first one was closed by
    // the switch and isn't shown again.
    EXPECT_NE(settings, first);
    EXPECT_TRUE(settings->isModal());
    click(settings, "图形按钮2");
    seen.push_back(openNow());
    EXPECT_EQ(seen, (Paths{"about", "settings", ""}));
    EXPECT_TRUE(first->isClosed());
    EXPECT_EQ(app.config.read("Tray"), "");  // switching applies nothing
}

}  // namespace
}  // namespace veloro
