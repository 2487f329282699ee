#include "platform/ui/windowregistry.h"

#include <QApplication>
#include <QEventLoop>
#include <QWidget>

namespace veloro {

void WindowRegistry::runCreated(Window* w, Mode mode) {
    QPointer<Window> guard(w);
    w->created();
    if (!guard || w->isClosed()) return;
    if (mode != Mode::Modeless) w->setWindowModality(Qt::ApplicationModal);
    if (!w->hiddenByDesign()) w->show();
    if (mode == Mode::Modal && !w->isClosed()) {
        // Other windows' events, timers among them, go on in this loop.
        QEventLoop loop;
        QObject::connect(w, &Window::closed, &loop, &QEventLoop::quit);
        QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void WindowRegistry::closeAll() {
    auto windows = windows_;  // closing may open or close others
    for (auto& [type, w] : windows)
        if (w && !w->isClosed()) w->close();
}

void WindowRegistry::recordAllClosed() {
    for (auto& [type, w] : windows_)
        if (w && !w->isClosed()) w->recordClosed();
}

void WindowRegistry::deleteAllWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deleting a window deletes the windows it owns (its menus): collect first, then delete.
    QList<QPointer<QWidget>> roots;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parent()) roots.append(w);
    for (const QPointer<QWidget>& w : roots) delete w.data();
}

}  // namespace veloro
