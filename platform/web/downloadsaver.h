#pragma once
// What a page offers for download goes into the user's download folder under a name not yet
// taken there; it is never opened or run, and never executable. A notice says where it went.
// A page the program loaded may start a few downloads by itself; past those, each further one
// is refused (with a notice saying so) until the user clicks or presses a key in that page.

#include <QDir>
#include <QObject>
#include <QString>

class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineProfile;

namespace veloro {

class DownloadNotifier;

class DownloadSaver : public QObject {
    Q_OBJECT
public:
    explicit DownloadSaver(QWebEngineProfile* profile);

    // The downloads a page may start without the user's click or key since the program loaded it.
    static constexpr int kAutomaticDownloads = 3;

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

    // The program loaded a new page into the browser, or the user clicked or pressed a key in it:
    // its count of downloads without a click starts again.
    static void resetAutomaticDownloads(QWebEnginePage* page);

private:
    void handleDownloadRequested(QWebEngineDownloadRequest* download);
    void handleDownloadFinished(QWebEngineDownloadRequest* download);
    bool mayStartWithoutClick(QWebEnginePage* page);

    DownloadNotifier* notifier_;
};

}  // namespace veloro
