// What screen readers and the keyboard get from the control kinds and the windows: roles, names in
// the language, presses through the accessible action, the tree without hidden controls and
// decorations, Tab focus with the focus ring, Enter and Space.
#include "platform/ui/accessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include "platform/system/gbk.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"
#include "tests/support/control.h"
#include "tests/support/testapp.h"
#include "tests/support/windowtree.h"
#include "windows/ads/popupwindows.h"
#include "windows/browse/appwindow.h"
#include "windows/browse/playerwindow.h"
#include "windows/main/mainwindow.h"
#include "platform/web/browser.h"
#include "windows/settings/aboutwindow.h"
#include "windows/settings/settingswindow.h"

namespace veloro {
namespace {

using test::control;

QAccessibleInterface* accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

QString name(QObject* object) { return accessible(object)->text(QAccessible::Name); }

// The children a screen reader is given, by object name.
QStringList treeChildren(QObject* object) {
    QStringList names;
    QAccessibleInterface* iface = accessible(object);
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        names << child->object()->objectName();
        EXPECT_EQ(iface->indexOfChild(child), i) << names.last().toStdString();
        EXPECT_EQ(child->parent()->object(), object) << names.last().toStdString();
    }
    return names;
}

bool press(QObject* object) {
    QAccessibleActionInterface* action = accessible(object)->actionInterface();
    if (!action || !action->actionNames().contains(QAccessibleActionInterface::pressAction())) return false;
    action->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

const QColor kRing(145, 187, 0);

bool showsRing(QWidget* control) {
    const QImage image = control->grab().toImage();
    const int h = image.height();
    return image.pixelColor(0, h / 2) == kRing && image.pixelColor(3, 0) == kRing && image.pixelColor(3, h - 1) == kRing;
}

struct LabelCase {
    const char* what;
    bool handlesPresses;
    TransparentLabel::PressKind kind;
    QAccessible::Role role;
    bool pressable;
};

class LabelRoles : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelRoles, ALabelIsWhatItsPressesMakeIt) {
    const LabelCase& c = GetParam();
    Window window({{300, 100}, "w", false});
    auto* label = makeControl<TransparentLabel>(&window, "栏目2标签", {10, 10, 60, 16});
    label->setText("电视直播");
    label->setHandlesPresses(c.handlesPresses, c.kind);
    QSignalSpy presses(label, &TransparentLabel::leftPressed);

    EXPECT_EQ(accessible(label)->role(), c.role);
    EXPECT_EQ(name(label), "电视直播");
    EXPECT_EQ(accessible(label)->state().focusable, c.pressable);
    EXPECT_EQ(press(label), c.pressable);
    // The press is handled once the screen reader's call has returned.
    EXPECT_EQ(presses.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(presses.count(), c.pressable ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LabelRoles,
    ::testing::Values(LabelCase{"column", true, TransparentLabel::PressKind::Button, QAccessible::Button, true},
                      LabelCase{"advertisement", true, TransparentLabel::PressKind::Link, QAccessible::Link, true},
                      LabelCase{"caption", false, TransparentLabel::PressKind::Button, QAccessible::StaticText, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(AccessibilityTree, HiddenControlsAndDecorationsAreLeftOutAndTheWindowIsNamedByItsTitle) {
    Window window({{300, 100}, "维洛影音", false});
    auto* toppic = makeControl<PictureBox>(&window, "toppic", {0, 0, 300, 30});
    makeControl<PictureBox>(toppic, "图片框2", {6, 3, 22, 26});
    makeControl<TransparentLabel>(toppic, "软件名称标签", {33, 4, 60, 24});
    makeControl<TransparentLabel>(toppic, "栏目4标签", {100, 4, 60, 24})->hide();
    makeControl<PictureButton>(toppic, "最大化按钮", {200, 4, 26, 20});
    leaveAccessibilityTree(makeControl<PictureButton>(toppic, "covered", {200, 4, 26, 20}));
    makeControl<PictureButton>(toppic, "关闭按钮", {230, 4, 26, 20});
    makeControl<PictureBox>(&window, "leftpic", {0, 2, 2, 98});
    auto* empty = makeControl<PictureBox>(&window, "empty", {0, 40, 20, 20});
    makeControl<PictureBox>(empty, "inner", {0, 0, 10, 10});
    window.show();

    EXPECT_EQ(treeChildren(&window), QStringList{"toppic"}) << "a picture carrying only pictures is a decoration";
    EXPECT_EQ(accessible(toppic)->role(), QAccessible::ToolBar);
    EXPECT_EQ(treeChildren(toppic), (QStringList{"软件名称标签", "最大化按钮", "关闭按钮"}));
    EXPECT_EQ(accessible(&window)->role(), QAccessible::Window);
    EXPECT_EQ(name(&window), "维洛影音");
    window.setWindowTitle("Veloro");
    EXPECT_EQ(name(&window), "Veloro");

    toppic->findChild<TransparentLabel*>("栏目4标签")->show();
    EXPECT_EQ(treeChildren(toppic), (QStringList{"软件名称标签", "栏目4标签", "最大化按钮", "关闭按钮"}));
    EXPECT_EQ(toppic->findChild<PictureButton*>("covered")->focusPolicy(), Qt::NoFocus);
}

TEST(AccessibilityTree, AModalWindowIsADialog) {
    Window window({{300, 100}, "设置", false});
    window.setWindowModality(Qt::ApplicationModal);
    EXPECT_EQ(accessible(&window)->role(), QAccessible::Dialog);
}

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        first = makeControl<PictureButton>(&window, "最小化按钮", {10, 10, 26, 20});
        label = makeControl<TransparentLabel>(&window, "栏目2标签", {40, 10, 60, 16});
        label->setHandlesPresses(true);
        makeControl<TransparentLabel>(&window, "软件名称标签", {110, 10, 60, 16});  // takes no focus
        button = makeControl<PictureButton>(&window, "关闭按钮", {180, 10, 26, 20});
        box = makeControl<CheckBox>(&window, "开机启动", {220, 10, 13, 13});
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void tab(Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers); }

    Window window{{{300, 100}, "w", false}};
    PictureButton* first;
    TransparentLabel* label;
    PictureButton* button;
    CheckBox* box;
};

TEST_F(Keyboard, TabAndShiftTabMoveThroughThePressableControlsWithTheRing) {
    first->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(first->hasFocus());
    EXPECT_FALSE(showsRing(first)) << "focus that the keyboard did not move shows no ring";
    tab();
    EXPECT_TRUE(label->hasFocus());
    EXPECT_TRUE(showsRing(label));
    EXPECT_FALSE(showsRing(first));
    tab();
    EXPECT_TRUE(button->hasFocus()) << "a label without presses is passed over";
    EXPECT_TRUE(showsRing(button));
    tab();
    EXPECT_TRUE(box->hasFocus());
    EXPECT_TRUE(showsRing(box));
    tab(Qt::ShiftModifier);
    EXPECT_TRUE(button->hasFocus());
    EXPECT_TRUE(showsRing(button));
}

TEST_F(Keyboard, TheRingComesBackWithTheFocusAfterAMenuOrAnotherWindow) {
    first->setFocus(Qt::OtherFocusReason);
    tab();
    ASSERT_TRUE(showsRing(label));
    for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason), in(QEvent::FocusIn, reason);
        QCoreApplication::sendEvent(label, &out);
        QCoreApplication::sendEvent(label, &in);
        EXPECT_TRUE(showsRing(label)) << reason;
    }
    label->clearFocus();
    label->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_FALSE(showsRing(label)) << "focus taken away for good leaves no ring to come back";
}

TEST_F(Keyboard, TheMouseNeitherTakesTheFocusNorChangesTheLook) {
    const QImage before = button->grab().toImage();
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_FALSE(button->hasFocus());
    EXPECT_FALSE(label->hasFocus());
    EXPECT_EQ(button->grab().toImage(), before);
}

TEST_F(Keyboard, FocusMovedOffAHiddenControlAfterAMousePressShowsNoRing) {
    tab();
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(290, 90));
    ASSERT_TRUE(QApplication::focusWidget() != nullptr);
    QWidget* had = QApplication::focusWidget();
    had->hide();  // Qt moves the focus on with a Tab reason
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, had);
    ASSERT_NE(now, nullptr);
    EXPECT_FALSE(showsRing(now)) << now->objectName().toStdString();
}

TEST_F(Keyboard, EnterAndSpacePressTheFocusedControl) {
    QSignalSpy buttonClicks(button, &QAbstractButton::clicked);
    QSignalSpy labelPresses(label, &TransparentLabel::leftPressed);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QTest::keyClick(button, key);
        QTest::keyClick(label, key);
    }
    EXPECT_EQ(buttonClicks.count(), 3);
    EXPECT_EQ(labelPresses.count(), 3);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(box->isChecked());
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_FALSE(box->isChecked());
    QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(buttonClicks.count(), 3) << "Ctrl+Enter is not a press";
}

// The windows name their picture controls in the language in force.
class WindowNames : public ::testing::Test {
protected:
    test::TestApp app;
};

struct DialogNames {
    const char* language;
    QStringList buttons;  // close, options tab, about tab, Confirm, Cancel, Apply
    QString startBox;
};

TEST_F(WindowNames, TheDialogsButtonsAndBoxesInEachLanguage) {
    const DialogNames cases[] = {
        {"1", {"关闭", "软件设置", "关于软件", "确定", "取消", "应用"}, "开机自动运行本程序"},
        {"2", {"關閉", "軟件設置", "關於軟件", "確定", "取消", "應用"}, "開機自動運行本程序"},
        {"3", {"Close", "Settings", "About", "OK", "Cancel", "Apply"}, "Boot the computer automatic operation"},
        // No language: the design's, Simplified Chinese; the box keeps its design label.
        {"9", {"关闭", "软件设置", "关于软件", "确定", "取消", "应用"}, "开机启动本程序"},
    };
    for (const DialogNames& c : cases) {
        SCOPED_TRACE(c.language);
        app.config.write("Language", c.language);
        auto* settings = app.windows.open<SettingsWindow>(WindowRegistry::Mode::Modeless, app.ctx);
        ASSERT_NE(settings, nullptr);
        QStringList names;
        for (const char* button : {"关闭按钮", "选项按钮", "关于按钮", "图形按钮1", "图形按钮2", "图形按钮3"})
            names << name(control<PictureButton>(settings, button));
        EXPECT_EQ(names, c.buttons);
        EXPECT_EQ(name(control<CheckBox>(settings, "开机启动")), c.startBox);
        EXPECT_EQ(name(control<CheckBox>(settings, "繁体")), "中文繁體");
        EXPECT_EQ(name(settings), settings->windowTitle());
        settings->close();
        QCoreApplication::processEvents();
    }
}

TEST_F(WindowNames, SettingsTabRunsFromTheTabsThroughTheBoxesToTheBottomButtons) {
    app.config.write("Language", "1");
    auto* s = app.windows.open<SettingsWindow>(WindowRegistry::Mode::Modeless, app.ctx);
    ASSERT_NE(s, nullptr);
    const char* const expected[] = {"关闭按钮", "选项按钮", "关于按钮", "开机启动", "简体", "繁体", "英语", "模式1",
                                    "模式2", "模式3", "屏保选择", "始终置顶4", "图形按钮1", "图形按钮2", "图形按钮3",
                                    "关闭按钮"};
    QWidget* w = control(s, expected[0]);
    for (size_t i = 1; i < std::size(expected); ++i) {
        do w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || w->isHidden());
        EXPECT_EQ(w, control(s, expected[i])) << i << " " << w->objectName().toStdString();
    }
}

TEST_F(WindowNames, AboutsLinksAreLinksThatPressLikeTheMouse) {
    app.config.write("Language", "3");
    auto* about = app.windows.open<AboutWindow>(WindowRegistry::Mode::Modeless, app.ctx);
    ASSERT_NE(about, nullptr);
    auto* website = control<TransparentLabel>(about, "版本7");
    auto* contact = control<TransparentLabel>(about, "版本1");
    EXPECT_EQ(accessible(website)->role(), QAccessible::Link);
    EXPECT_EQ(accessible(contact)->role(), QAccessible::Link);
    EXPECT_EQ(name(contact), "Contact Us");
    ASSERT_TRUE(press(website));
    QCoreApplication::processEvents();
    EXPECT_EQ(app.system.linksOpened, std::vector<std::string>{app.ctx.websiteAddress});
    auto* logo = control<PictureBox>(about, "LOGO");
    EXPECT_EQ(accessible(logo)->parent(), accessible(about)) << "the picture's parent stays the window";
    EXPECT_FALSE(treeChildren(about).contains("LOGO"));
}

TEST_F(WindowNames, TheMainWindowsPageViewsComeAfterItsFirstFrameAndThePageKeepsTheFirstFocusAndItsTabPlace) {
    app.config.write("Language", "1");
    auto* main = app.windows.open<MainWindow>(WindowRegistry::Mode::Modeless, app.ctx);
    ASSERT_NE(main, nullptr);
    auto* mainBrowser = control<Browser>(main, "WebBrowser1");
    auto* loadingPage = control<Browser>(main, "WebBrowser2");
    EXPECT_EQ(mainBrowser->focusProxy(), nullptr) << "the engine starts after the first frame, not before";
    EXPECT_EQ(loadingPage->focusProxy(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainBrowser->focusProxy() && loadingPage->focusProxy(); }, 30000));
    // The page has the window's first focus, and Tab goes from it through the title bar and back,
    // as when the engine's views were made with the window.
    EXPECT_EQ(QApplication::focusWidget(), mainBrowser->focusProxy());
    std::vector<std::string> order;
    QWidget* w = mainBrowser->focusProxy();
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(main))
            order.push_back(w == mainBrowser->focusProxy()   ? "page"
                            : w == loadingPage->focusProxy() ? "loading page"
                                                             : w->objectName().toStdString());
        w = w->nextInFocusChain();
    } while (w != mainBrowser->focusProxy());
    const std::vector<std::string> expected{"page",       "loading page", "栏目2标签",  "栏目3标签",  "栏目4标签",
                                            "栏目5标签", "选项按钮",     "最小化按钮", "最大化按钮", "关闭按钮"};
    EXPECT_EQ(order, expected) << test::focusChain(main);
    main->hide();
    app.windows.closeAll();
    WindowRegistry::deleteAllWindows();
}

TEST_F(WindowNames, TheAppWindowsMaximizeButtonSaysWhatItDoesNext) {
    app.config.write("Language", "2");
    app.config.write("APPCenterMaximize", "1");
    auto* window = app.windows.open<AppWindow>(WindowRegistry::Mode::Modeless, app.ctx);
    ASSERT_NE(window, nullptr);
    auto* maximize = control<PictureButton>(window, "最大化按钮");
    EXPECT_EQ(name(control<PictureButton>(window, "最小化按钮")), "最小化");
    EXPECT_EQ(name(control<PictureButton>(window, "关闭按钮")), "關閉");
    EXPECT_EQ(name(maximize), "最大化");
    EXPECT_FALSE(treeChildren(control(window, "toppic")).contains("选项按钮")) << "the hidden options button";
    maximize->click();
    EXPECT_EQ(name(maximize), "還原");
    maximize->click();
    EXPECT_EQ(name(maximize), "最大化");
}

TEST_F(WindowNames, ThePlayersCoveredMaximizePictureIsLeftOut) {
    app.config.write("Language", "3");
    auto* player = app.windows.open<PlayerWindow>(WindowRegistry::Mode::Modeless, app.ctx, QString());
    ASSERT_NE(player, nullptr);
    const QStringList bar = treeChildren(control<PictureBox>(player, "toppic"));
    EXPECT_EQ(bar.count("最大化按钮1"), 1);
    EXPECT_EQ(bar.count("最大化按钮"), 0);
    EXPECT_EQ(name(control<PictureButton>(player, "最大化按钮1")), "Maximize");
}

TEST_F(WindowNames, ThePopupsCloseButtonsAreNamed) {
    app.config.write("Language", "3");
    app.server.set("/ads/ttkg.html", *utf8ToGbk("开"));
    auto* exitPopup = app.windows.open<ExitPopupWindow>(WindowRegistry::Mode::Modeless, app.ctx);
    ASSERT_NE(exitPopup, nullptr);
    auto* closeButton = control<PictureButton>(exitPopup, "图形按钮1");
    EXPECT_EQ(name(closeButton), "Close");
    EXPECT_EQ(accessible(closeButton)->role(), QAccessible::Button);
}

}  // namespace
}  // namespace veloro
