#include "platform/web/downloadsaver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <algorithm>
#include <cerrno>

#include "platform/system/links.h"
#include "platform/web/browser.h"
#include "platform/web/downloadnotice.h"
#include "platform/web/webtexts.h"

namespace veloro {
namespace {

constexpr char kStoppedProperty[] = "veloroStoppedForSpace";
// The engine writes a download into the file's name followed by this until it is complete.
constexpr QLatin1StringView kPartSuffix(".download");
// Set when a part file of that name was there before the download began: it is not the download's.
constexpr char kPartFoundProperty[] = "veloroPartFileFound";
constexpr qint64 kMaxMargin = qint64(1) << 30;

constexpr WebText kNotFromTheWeb = {"此下载不是来自网页：%1", "此下載不是來自網頁：%1",
                                    "This download does not come from the web: %1"};
constexpr WebText kDownloadStopped = {"下载已停止", "下載已停止", "Download stopped"};
constexpr WebText kNoSpaceBody = {"磁盘剩余空间不足，下载未保存：%1", "磁碟剩餘空間不足，下載未儲存：%1",
                                  "Not enough free disk space, the download was not kept: %1"};
constexpr qsizetype kMaxNameBytes = 200;  // a file name holds 255 bytes, and " (12)" may follow

// Clears the execute bits (and set-user and set-group) of a file that is there.
void makeNotExecutable(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    if (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH | S_ISUID | S_ISGID))
        ::chmod(name.constData(), status.st_mode & (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH));
}

bool isHttp(const QUrl& address) {
    return (address.scheme() == QLatin1StringView("http") || address.scheme() == QLatin1StringView("https")) &&
           isWebAddress(address.toString(QUrl::FullyEncoded).toStdString());
}

// Whether the disk of the folder keeps its margin free once the bytes still to come are written
// (0 when unknown). A disk that tells nothing is not held to it. Asked at every step of a
// download, so it asks the file system alone, not the mount table.
bool keepsMargin(const QString& folder, qint64 bytesToCome) {
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0 || disk.f_blocks == 0) return true;
    const qint64 size = qint64(disk.f_blocks) * qint64(disk.f_frsize);
    const qint64 free = qint64(disk.f_bavail) * qint64(disk.f_frsize);
    return free - std::max<qint64>(bytesToCome, 0) >= DownloadSaver::diskMargin(size);
}

bool samePlace(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

}  // namespace

DownloadSaver::DownloadSaver(QWebEngineProfile* profile) : QObject(profile), notifier_(new DownloadNotifier(this)) {
    connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadSaver::handleDownloadRequested);
    QCoreApplication::instance()->installEventFilter(this);
}

bool DownloadSaver::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) automaticDownloads_ = 0;
    return false;
}

qint64 DownloadSaver::diskMargin(qint64 diskSize) { return std::min(kMaxMargin, diskSize / 20); }

bool DownloadSaver::isWebDownload(const QUrl& address, const QUrl& pageAddress) {
    if (isHttp(address)) return true;
    // blob:http://host/id: made by a page of that origin.
    if (address.scheme() == QLatin1StringView("blob")) return isHttp(QUrl(address.path()));
    if (address.scheme() == QLatin1StringView("data")) return isHttp(pageAddress);
    return false;
}

QDir DownloadSaver::downloadFolder() {
    const QString home = QDir::homePath();
    QString path = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // A download directly in the home folder could land beside, or as, a file that a login shell runs.
    if (path.isEmpty() || samePlace(path, home)) path = home + QStringLiteral("/Downloads");
    QDir().mkpath(path);
    return QDir(path);
}

QString DownloadSaver::safeFileName(const QString& suggested) {
    QString name = suggested.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    name.removeIf([](QChar c) {
        const QChar::Category category = c.category();
        return category == QChar::Other_Control || category == QChar::Other_Format;
    });
    name = name.trimmed();
    if (name == QLatin1StringView(".") || name == QLatin1StringView("..")) name.clear();
    if (name.toUtf8().size() > kMaxNameBytes) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
        QString stem = name.left(name.size() - extension.size());
        while (!stem.isEmpty() && (stem + extension).toUtf8().size() > kMaxNameBytes)
            stem.chop(stem.back().isLowSurrogate() && stem.size() > 1 ? 2 : 1);
        name = stem + extension;
    }
    if (name.isEmpty()) return QStringLiteral("download");
    // Neither hidden nor taken for an option by a program it is handed to.
    if (name.front() == QLatin1Char('.') || name.front() == QLatin1Char('-')) name[0] = QLatin1Char('_');
    return name;
}

QString DownloadSaver::reserveFile(const QDir& folder, const QString& name) {
    // "setup.tar.gz" becomes "setup (1).tar.gz".
    const qsizetype dot = name.indexOf(QLatin1Char('.'), 1);
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    for (int n = 0; n < 10000; ++n) {
        const QString candidate = n == 0 ? name : QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
        const QByteArray path = QFile::encodeName(folder.filePath(candidate));
        // Exclusive: never a file that is there, nor one that another download took at the same time.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST) return QString();
    }
    return QString();
}

void DownloadSaver::refuse(QWebEngineDownloadRequest* download, const QString& why, const QString& body) {
    download->cancel();
    notifier_->post(why, body, QString());
}

void DownloadSaver::handleDownloadRequested(QWebEngineDownloadRequest* download) {
    // The page's own suggestion: the engine's file name is already made unique in its default
    // folder, which may be the home folder.
    const QString name = safeFileName(download->suggestedFileName());
    if (!isWebDownload(download->url(), download->page() ? download->page()->url() : QUrl())) {
        qCWarning(webLog, "a download not from the web refused: %s",
                  qUtf8Printable(download->url().toString(QUrl::FullyEncoded).left(200)));
        refuse(download, webText(webtexts::kDownloadRefused), webText(kNotFromTheWeb).arg(name));
        return;
    }
    if (++automaticDownloads_ > kAutomaticDownloads) {
        qCWarning(webLog, "a download without the user's click refused: %s", qUtf8Printable(name));
        refuse(download, webText(webtexts::kDownloadRefused), webText(webtexts::kDownloadRefusedBody).arg(name));
        return;
    }
    const QDir folder = downloadFolder();
    if (!keepsMargin(folder.absolutePath(), download->totalBytes())) {
        qCWarning(webLog, "a download refused, too little free space in %s: %s", qUtf8Printable(folder.absolutePath()),
                  qUtf8Printable(name));
        refuse(download, webText(kDownloadStopped), webText(kNoSpaceBody).arg(name));
        return;
    }
    const QString reserved = reserveFile(folder, name);
    if (reserved.isEmpty()) {
        qCWarning(webLog, "no file for a download in %s", qUtf8Printable(folder.absolutePath()));
        refuse(download, QStringLiteral("下载失败 Download failed"), name);
        return;
    }
    download->setDownloadDirectory(folder.absolutePath());
    download->setDownloadFileName(reserved);
    download->setProperty(kPartFoundProperty, QFile::exists(folder.filePath(reserved) + kPartSuffix));
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this,
            [this, download] { handleDownloadProgress(download); });
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this,
            [this, download] { handleDownloadFinished(download); });
    download->accept();
}

void DownloadSaver::handleDownloadProgress(QWebEngineDownloadRequest* download) {
    if (download->isFinished() || download->property(kStoppedProperty).toBool()) return;
    const qint64 toCome = download->totalBytes() > 0 ? download->totalBytes() - download->receivedBytes() : 0;
    if (keepsMargin(download->downloadDirectory(), toCome)) return;
    qCWarning(webLog, "a download stopped, too little free space left in %s: %s",
              qUtf8Printable(download->downloadDirectory()), qUtf8Printable(download->downloadFileName()));
    download->setProperty(kStoppedProperty, true);
    download->cancel();
}

void DownloadSaver::handleDownloadFinished(QWebEngineDownloadRequest* download) {
    if (!download->isFinished()) return;
    const QString path = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
    QFile file(path);
    if (download->state() == QWebEngineDownloadRequest::DownloadCompleted) {
        // The engine writes the file itself: whatever mode it gave it, nothing in it runs.
        makeNotExecutable(path);
        notifier_->post(QStringLiteral("下载完成 Download complete"), QStringLiteral("已保存到 Saved to:\n%1").arg(path),
                        download->downloadDirectory());
        return;
    }
    if (download->property(kStoppedProperty).toBool()) {
        // The file is ours (reserved for it), and what there is of it is unfinished; so is the part
        // the engine may leave behind a stopped download.
        file.remove();
        if (!download->property(kPartFoundProperty).toBool()) QFile::remove(path + kPartSuffix);
        notifier_->post(webText(kDownloadStopped), webText(kNoSpaceBody).arg(download->downloadFileName()), QString());
        return;
    }
    // The name taken for it is given back.
    if (file.size() == 0) file.remove();
    if (download->state() == QWebEngineDownloadRequest::DownloadInterrupted)
        notifier_->post(QStringLiteral("下载失败 Download failed"), download->downloadFileName(), QString());
}

}  // namespace veloro
