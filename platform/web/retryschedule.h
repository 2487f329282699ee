#pragma once
// When the unreachable page tries its address again by itself, as browsers reload an error page: a
// few seconds after it is shown, then less and less often while the tries fail (up to a minute),
// and at once when the desktop says the network is back. One single-shot timer: nothing runs while
// it waits.

#include <QObject>
#include <QTimer>
#include <chrono>

namespace veloro {

class RetrySchedule : public QObject {
    Q_OBJECT
public:
    explicit RetrySchedule(QObject* parent);

    // The page was shown for a failed address: the next try comes after the next step's wait.
    void arm();
    // Another page is shown, or the page came back from history: no try by itself.
    void disarm();
    // A page of the service has loaded: the next failure starts from the first step again.
    void restart() { step_ = 0; }
    bool armed() const { return timer_.isActive(); }

    // The wait before the try of that step (0, 1, ...).
    static std::chrono::milliseconds waitOfStep(int step);

signals:
    void due();

private:
    void handleNetworkBack();

    QTimer timer_;
    int step_ = 0;
    bool watchesNetwork_ = false;
};

}  // namespace veloro
