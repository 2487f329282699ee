/*
 * Checks the tray icon and a few window operations through what they leave on Qt objects: the
 * QSystemTrayIcon child of a TrayIcon, and the flags, state and child order of a Window. The tests
 * find the icon with findChild, so it has to stay a child of the TrayIcon. Its activations are
 * emitted by hand, so nobody has to click in a real tray.
 */
#include "platform/ui/tray.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/ui/window.h"

namespace veloro {
namespace {

const std::string kIcon = std::string(VELORO_PROGRAM_FOLDER) + "/Icon/TrayLOGO.ico";

TEST(TrayIcon, SettingItAgainReplacesTheOneIcon) {
    TrayIcon tray;
    EXPECT_FALSE(tray.isSet());
    tray.set(kIcon, QStringLiteral("点击本图标显示主程序"));
    tray.set(kIcon, QStringLiteral("again"));
    auto icons = tray.findChildren<QSystemTrayIcon*>();
    ASSERT_EQ(icons.size(), 1);
    EXPECT_EQ(tray.tip(), "again");
    EXPECT_FALSE(icons[0]->icon().isNull());
}

TEST(TrayIcon, AMissingIconFileStillGivesAVisibleEntry) {
    TrayIcon tray;
    tray.set("/nonexistent/TrayLOGO.ico", QStringLiteral("tip"));
    auto* icon = tray.findChild<QSystemTrayIcon*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->icon().isNull());
}

TEST(TrayIcon, ActivationsArriveAsKinds) {
    TrayIcon tray;
    tray.set(kIcon, QStringLiteral("tip"));
    auto* icon = tray.findChild<QSystemTrayIcon*>();
    QSignalSpy kinds(&tray, &TrayIcon::activated);
    // Qt numbers these reasons 3, 2, 1 and 4 in the order emitted here, so forwarding them
    // unchanged would fail: Trigger has to arrive as 1 and Context as 3.
    emit icon->activated(QSystemTrayIcon::Trigger);
    emit icon->activated(QSystemTrayIcon::DoubleClick);
    emit icon->activated(QSystemTrayIcon::Context);
    emit icon->activated(QSystemTrayIcon::MiddleClick);
    ASSERT_EQ(kinds.count(), 4);
    EXPECT_EQ(kinds[0][0].toInt(), 1);
    EXPECT_EQ(kinds[1][0].toInt(), 2);
    EXPECT_EQ(kinds[2][0].toInt(), 3);
    EXPECT_EQ(kinds[3][0].toInt(), 0);  // no kind: handlers do nothing with it
}

TEST(WindowOperations, MinimizeAndAlwaysOnTopOff) {
    Window w({{300, 200}, "w", false});
    w.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    w.show();
    // Qt hides a shown window when its flags change, so clearing the hint has to end with showing
    // it again.
    w.clearAlwaysOnTop();
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    w.minimize();
    EXPECT_TRUE(w.windowState() & Qt::WindowMinimized);
}

TEST(WindowOperations, SendToBottomPutsAControlBelowItsSiblings) {
    Window w({{300, 200}, "w", false});
    auto* browser = new QWidget(&w);
    auto* picture = new QWidget(&w);
    Window::sendToBottom(picture);
    EXPECT_EQ(w.children().indexOf(picture), 0);
    EXPECT_GT(w.children().indexOf(browser), 0);
}

}  // namespace
}  // namespace veloro
