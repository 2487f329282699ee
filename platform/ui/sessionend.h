#pragma once
// The end of the desktop session, as it reaches the program on Linux: the session manager's
// request to save before logout (XSMP, which Qt reports as commitDataRequest) and SIGTERM, which
// logind and service managers send at logout and `kill` sends by default. Both arrive as one
// signal on the user-interface thread. One per process: it owns the SIGTERM handler.

#include <QObject>

class QSocketNotifier;

namespace veloro {

class SessionEnd : public QObject {
    Q_OBJECT
public:
    explicit SessionEnd(QObject* parent = nullptr);
    ~SessionEnd() override;

signals:
    void ending();

private:
    void handleSignalByte();
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace veloro
