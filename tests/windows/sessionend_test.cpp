// The end of the desktop session reaches the program as one signal: SIGTERM, or the quit that
// Qt makes of the session manager's Die message while the run goes on.
#include "platform/ui/sessionend.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <csignal>

namespace veloro {
namespace {

// Installed before the SessionEnd, so it sees what the SessionEnd lets through (and keeps it from
// the application, which would end the test's event loops).
struct QuitCatcher : QObject {
    int quits = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Quit) return false;
        ++quits;
        return true;
    }
};

TEST(SessionEnd, AQuitWhileTheRunGoesOnIsTheSessionsEndAndTheProgramsOwnQuitPasses) {
    QuitCatcher catcher;
    QCoreApplication::instance()->installEventFilter(&catcher);
    bool going = true;
    {
        SessionEnd end([&going] { return going; });
        QSignalSpy ending(&end, &SessionEnd::ending);
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
        EXPECT_EQ(ending.count(), 1);
        EXPECT_EQ(catcher.quits, 0) << "the session's end is left to its handler";
        going = false;  // the main window has closed: the program quits by itself
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
        EXPECT_EQ(ending.count(), 1);
        EXPECT_EQ(catcher.quits, 1);
    }
    QCoreApplication::instance()->removeEventFilter(&catcher);
}

TEST(SessionEnd, SigtermArrivesOnTheEventLoop) {
    SessionEnd end([] { return true; });
    QSignalSpy ending(&end, &SessionEnd::ending);
    ASSERT_EQ(std::raise(SIGTERM), 0);  // without the handler the test process would end here
    EXPECT_TRUE(ending.wait(5000));
    EXPECT_EQ(ending.count(), 1);
}

}  // namespace
}  // namespace veloro
