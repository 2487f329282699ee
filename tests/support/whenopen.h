#pragma once
// For tests of modal windows: runs a step once a window is shown, inside the modal loop that
// the opening call runs.

#include <QTimer>

#include "platform/ui/windowregistry.h"

namespace veloro::test {

template <typename W, typename F>
void whenOpen(WindowRegistry& windows, F step) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, &windows, step] {
        if (W* w = windows.find<W>(); w && w->isVisible()) {
            poll->stop();
            poll->deleteLater();
            step(w);
        }
    });
    poll->start();
}

}  // namespace veloro::test
