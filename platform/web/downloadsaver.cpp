#include "platform/web/downloadsaver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <cerrno>

#include "platform/web/browser.h"
#include "platform/web/downloadnotice.h"
#include "platform/web/webtexts.h"

namespace veloro {
namespace {

constexpr char kCountProperty[] = "veloroAutomaticDownloads";
constexpr qsizetype kMaxNameBytes = 200;  // a file name holds 255 bytes, and " (12)" may follow

// Clears the execute bits (and set-user and set-group) of a file that is there.
void makeNotExecutable(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    if (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH | S_ISUID | S_ISGID))
        ::chmod(name.constData(), status.st_mode & (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH));
}

bool samePlace(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

}  // namespace

DownloadSaver::DownloadSaver(QWebEngineProfile* profile) : QObject(profile), notifier_(new DownloadNotifier(this)) {
    connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadSaver::handleDownloadRequested);
    qApp->installEventFilter(this);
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

void DownloadSaver::resetAutomaticDownloads(QWebEnginePage* page) {
    if (page) page->setProperty(kCountProperty, 0);
}

bool DownloadSaver::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::KeyPress) return false;
    // A key goes on from the focused widget to the engine's own objects, which are built without
    // run-time type information and are not to be asked what they are; the focused widget tells
    // which view has the key.
    QObject* target = type == QEvent::KeyPress ? QApplication::focusWidget() : watched;
    for (QObject* o = target; o; o = o->parent())
        if (auto* view = qobject_cast<QWebEngineView*>(o)) {
            resetAutomaticDownloads(view->page());
            break;
        }
    return false;
}

bool DownloadSaver::mayStartWithoutClick(QWebEnginePage* page) {
    if (!page) return true;
    const int count = page->property(kCountProperty).toInt() + 1;
    page->setProperty(kCountProperty, count);
    return count <= kAutomaticDownloads;
}

void DownloadSaver::handleDownloadRequested(QWebEngineDownloadRequest* download) {
    // The page's own suggestion: the engine's file name is already made unique in its default
    // folder, which may be the home folder.
    const QString name = safeFileName(download->suggestedFileName());
    if (!mayStartWithoutClick(download->page())) {
        qCWarning(webLog, "a download without the user's click refused: %s", qUtf8Printable(name));
        download->cancel();
        notifier_->post(webText(webtexts::kDownloadRefused), webText(webtexts::kDownloadRefusedBody).arg(name), QString());
        return;
    }
    const QDir folder = downloadFolder();
    const QString reserved = reserveFile(folder, name);
    if (reserved.isEmpty()) {
        qCWarning(webLog, "no file for a download in %s", qUtf8Printable(folder.absolutePath()));
        download->cancel();
        notifier_->post(QStringLiteral("下载失败 Download failed"), name, QString());
        return;
    }
    download->setDownloadDirectory(folder.absolutePath());
    download->setDownloadFileName(reserved);
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this,
            [this, download] { handleDownloadFinished(download); });
    download->accept();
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
    // The name taken for it is given back.
    if (file.size() == 0) file.remove();
    if (download->state() == QWebEngineDownloadRequest::DownloadInterrupted)
        notifier_->post(QStringLiteral("下载失败 Download failed"), download->downloadFileName(), QString());
}

}  // namespace veloro
