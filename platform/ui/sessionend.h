#pragma once
// The end of the desktop session, as it reaches the program on Linux: the session manager's Die
// message at logout (XSMP), which Qt turns into a quit of the application, and SIGTERM, which
// logind and service managers send at logout and `kill` sends by default. Both arrive as one
// signal on the user-interface thread. One per process: it owns the SIGTERM handler.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace veloro {

class SessionEnd : public QObject {
    Q_OBJECT
public:
    // runGoing: whether the run still goes on (its main window open). A quit that reaches the
    // application then is the session manager's; the program's own comes after its main window
    // has closed.
    explicit SessionEnd(std::function<bool()> runGoing, QObject* parent = nullptr);
    ~SessionEnd() override;

signals:
    void ending();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handleSignalByte();
    std::function<bool()> runGoing_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace veloro
