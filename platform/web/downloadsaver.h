#pragma once
// What a page offers for download goes into the user's download folder under a name not yet
// taken there; it is never opened or run. A notice says where it went.

#include <QDir>
#include <QObject>
#include <QSet>
#include <QString>

class QWebEngineDownloadRequest;
class QWebEngineProfile;

namespace veloro {

class DownloadNotifier;

class DownloadSaver : public QObject {
    Q_OBJECT
public:
    explicit DownloadSaver(QWebEngineProfile* profile);

    // The user's download folder, made when missing.
    static QDir downloadFolder();
    // The suggested name reduced to a plain file name, with " (1)", " (2)" ... before its
    // extension when the folder holds that name already, or a download still running took it.
    static QString uniqueFileName(const QDir& folder, const QString& suggested, const QSet<QString>& taken = {});

private:
    void handleDownloadRequested(QWebEngineDownloadRequest* download);
    void handleDownloadFinished(QWebEngineDownloadRequest* download);

    QSet<QString> running_;  // paths of the downloads not yet finished
    DownloadNotifier* notifier_;
};

}  // namespace veloro
