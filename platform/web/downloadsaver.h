#pragma once
// What a page offers for download goes into the user's download folder under a name not yet
// taken there; it is never opened or run, and never executable. A notice says where it went.
// Only what comes from the web is saved (an http or https address, or a blob: or data: made by
// a web page), never a local file. The pages may start a few downloads by themselves in the
// whole run; past those, each further one is refused (with a notice saying so) until the user
// clicks or presses a key in one of the program's windows. A download that would leave the disk
// with less than a safe margin free is stopped and its unfinished file removed.

#include <QDir>
#include <QObject>
#include <QString>

class QUrl;
class QWebEngineDownloadRequest;
class QWebEngineProfile;

namespace veloro {

class DownloadNotifier;

class DownloadSaver : public QObject {
    Q_OBJECT
public:
    explicit DownloadSaver(QWebEngineProfile* profile);

    // The downloads the pages may start without the user's click or key since the last one.
    static constexpr int kAutomaticDownloads = 3;
    // The free space a download leaves at least: 1 GiB, or 5 % of a smaller disk.
    static qint64 diskMargin(qint64 diskSize);

    // The user's download folder (the XDG download folder), made when missing; never the home
    // folder itself: a download folder that is the home folder, or none, means ~/Downloads.
    static QDir downloadFolder();
    // The suggested name made a plain, visible file name: its last path part, without control
    // or format characters, a leading "." or "-" made "_", "download" when nothing is left.
    static QString safeFileName(const QString& suggested);
    // Creates the file for a download exclusively, under the name or, when that is taken,
    // with " (1)", " (2)" ... before its extension; the name it took, or empty when the
    // folder takes no file.
    static QString reserveFile(const QDir& folder, const QString& name);

    // Whether a download's address comes from the web: http or https, or a blob: of a web origin
    // or a data: of a page that shows a web address.
    static bool isWebDownload(const QUrl& address, const QUrl& pageAddress);

protected:
    // A click or key anywhere in the program's windows starts the count without a click again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handleDownloadRequested(QWebEngineDownloadRequest* download);
    void handleDownloadProgress(QWebEngineDownloadRequest* download);
    void handleDownloadFinished(QWebEngineDownloadRequest* download);
    void refuse(QWebEngineDownloadRequest* download, const QString& why, const QString& body);

    DownloadNotifier* notifier_;
    int automaticDownloads_ = 0;
};

}  // namespace veloro
