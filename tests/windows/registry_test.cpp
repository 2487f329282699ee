/*
 * Drives a WindowRegistry through its open, find, close and closeAll calls and checks which window
 * object it then holds. The small window classes differ in whether they are hidden by design,
 * close themselves or are opened modally. PlainWindow counts its creations in a file-wide counter,
 * which the fixture sets to zero before a test so that counts don't carry over. The fixture owns
 * the registry and closes what a test left open.
 */
#include "platform/ui/windowregistry.h"

#include <gtest/gtest.h>

#include <QTimer>

namespace veloro {
namespace {

int createdCount = 0;

class PlainWindow : public Window {
public:
    PlainWindow() : Window({{300, 200}, "plain", false}) {}
    void created() override { ++createdCount; }
};

class HiddenWindow : public Window {
public:
    HiddenWindow() : Window({{296, 246}, "hidden", true}) {}
};

// Closes itself inside created(), which runs before open() has returned.
class SelfClosingWindow : public Window {
public:
    SelfClosingWindow() : Window({{100, 100}, "closes", false}) {}
    void created() override { close(); }
};

class ModalWindow : public Window {
public:
    ModalWindow() : Window({{552, 352}, "modal", false}) {}
};

class Registry : public ::testing::Test {
protected:
    void SetUp() override { createdCount = 0; }
    void TearDown() override { windows.closeAll(); }
    WindowRegistry windows;
};

TEST_F(Registry, OpeningAnOpenWindowKeepsItAndRunsNothing) {
    PlainWindow* first = windows.open<PlainWindow>(WindowRegistry::Mode::Modeless);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // Away from the design position (50, 50), so a window created or placed anew would fail the
    // position check below.
    first->move(120, 130);
    PlainWindow* second = windows.open<PlainWindow>(WindowRegistry::Mode::Modeless);
    EXPECT_EQ(second, first);
    EXPECT_EQ(createdCount, 1);
    EXPECT_EQ(second->pos(), QPoint(120, 130));
}

TEST_F(Registry, AClosedWindowIsGoneAndTheNextOpenCreatesItAnew) {
    PlainWindow* first = windows.open<PlainWindow>(WindowRegistry::Mode::Modeless);
    windows.close<PlainWindow>();
    EXPECT_EQ(windows.find<PlainWindow>(), nullptr);
    windows.close<PlainWindow>();  // closing a closed window is harmless
    PlainWindow* again = windows.open<PlainWindow>(WindowRegistry::Mode::Modeless);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_EQ(createdCount, 2);
    EXPECT_EQ(again->pos(), QPoint(50, 50));  // at its design position again
}

TEST_F(Registry, ADesignHiddenWindowStaysHidden) {
    HiddenWindow* w = windows.open<HiddenWindow>(WindowRegistry::Mode::Modeless);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(windows.find<HiddenWindow>(), w);
}

TEST_F(Registry, AWindowThatClosesDuringItsCreationIsNeverShown) {
    EXPECT_EQ(windows.open<SelfClosingWindow>(WindowRegistry::Mode::Modeless), nullptr);
    EXPECT_EQ(windows.find<SelfClosingWindow>(), nullptr);
}

TEST_F(Registry, ModalOpenReturnsWhenTheWindowHasClosedWhileOtherTimersFire) {
    int ticks = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++ticks; });
    other.start(10);
    // Has to be set up before the modal open, because that call blocks until the window closes.
    // The lambda therefore runs inside open()'s own event loop, where find() already returns the
    // window.
    QTimer::singleShot(300, [&] {
        ModalWindow* modal = windows.find<ModalWindow>();
        ASSERT_NE(modal, nullptr);
        EXPECT_TRUE(modal->isVisible());
        EXPECT_EQ(modal->windowModality(), Qt::ApplicationModal);
        modal->close();
    });
    EXPECT_EQ(windows.open<ModalWindow>(WindowRegistry::Mode::Modal), nullptr);  // closed by now
    // A 10 ms timer can fire some 30 times in 300 ms; asking for more than 3 leaves room for a
    // slow machine.
    EXPECT_GT(ticks, 3);
}

TEST_F(Registry, CloseAllClosesEveryOpenWindow) {
    windows.open<PlainWindow>(WindowRegistry::Mode::Modeless);
    windows.open<HiddenWindow>(WindowRegistry::Mode::Modeless);
    windows.closeAll();
    EXPECT_EQ(windows.find<PlainWindow>(), nullptr);
    EXPECT_EQ(windows.find<HiddenWindow>(), nullptr);
}

}  // namespace
}  // namespace veloro
