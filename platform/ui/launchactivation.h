#pragma once
// A later start of the program that brings up the window of the copy already running: the
// launch's startup notification (freedesktop startup-notification) goes with it, so that the
// window manager lets the window take the focus as of the launcher's click, and the launcher's
// busy feedback ends.

#include <QByteArray>

class QWidget;

namespace veloro {

// After the window has been shown and raised (once it is on the screen again, for a window that
// was hidden): asks the window manager to activate it at the launch's time, and ends the launch's
// feedback. An empty id (a start from a terminal) does nothing.
void completeLaunch(QWidget& window, const QByteArray& startupId);

}  // namespace veloro
