#pragma once
// The notice of a finished download. It goes through the desktop's notification service where
// one answers on the session bus, with an action that opens the download folder; otherwise a
// small notice in the screen's bottom-right corner shows it, which takes no focus, blocks
// nothing and goes away by itself after a while, or when clicked.

#include <QHash>
#include <QLabel>
#include <QObject>

namespace veloro {

class DownloadNotice : public QLabel {
    Q_OBJECT
public:
    static void post(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    explicit DownloadNotice(const QString& text);
};

class DownloadNotifier : public QObject {
    Q_OBJECT
public:
    explicit DownloadNotifier(QObject* parent = nullptr);

    // folder: what the action opens; empty for a notice without one.
    void post(const QString& summary, const QString& body, const QString& folder);

private slots:
    void handleActionInvoked(uint id, const QString& action);
    void handleNotificationClosed(uint id, uint reason);

private:
    void notify(const QString& summary, const QString& body, const QString& folder, const QStringList& capabilities);

    QHash<uint, QString> folders_;  // the folder of each notification still shown that has the action
};

}  // namespace veloro
