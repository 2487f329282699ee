#pragma once
// What a page offers for download goes into the user's download folder under a name not yet
// taken there; it is never opened or run. A notice says where it went.

#include <QDir>
#include <QObject>
#include <QString>

class QWebEngineDownloadRequest;
class QWebEngineProfile;

namespace veloro {

class DownloadSaver : public QObject {
    Q_OBJECT
public:
    explicit DownloadSaver(QWebEngineProfile* profile);

    // The user's download folder, made when missing.
    static QDir downloadFolder();
    // The suggested name reduced to a plain file name, with " (1)", " (2)" ... before its
    // extension when the folder holds that name already.
    static QString uniqueFileName(const QDir& folder, const QString& suggested);

private:
    void handleDownloadRequested(QWebEngineDownloadRequest* download);
    void handleDownloadFinished(QWebEngineDownloadRequest* download);
};

}  // namespace veloro
