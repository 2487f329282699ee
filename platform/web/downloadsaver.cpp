#include "platform/web/downloadsaver.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include "platform/web/downloadnotice.h"

namespace veloro {

DownloadSaver::DownloadSaver(QWebEngineProfile* profile) : QObject(profile), notifier_(new DownloadNotifier(this)) {
    connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadSaver::handleDownloadRequested);
}

QDir DownloadSaver::downloadFolder() {
    QString path = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (path.isEmpty()) path = QDir::homePath();
    QDir().mkpath(path);
    return QDir(path);
}

QString DownloadSaver::uniqueFileName(const QDir& folder, const QString& suggested, const QSet<QString>& taken) {
    auto free = [&](const QString& name) { return !folder.exists(name) && !taken.contains(folder.filePath(name)); };
    QString name = QFileInfo(suggested).fileName().trimmed();
    if (name.isEmpty() || name == "." || name == "..") name = QStringLiteral("download");
    if (free(name)) return name;
    // "setup.tar.gz" becomes "setup (1).tar.gz"; a name starting with a dot keeps it.
    const int dot = name.indexOf('.', 1);
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    for (int n = 1;; ++n) {
        QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
        if (free(candidate)) return candidate;
    }
}

void DownloadSaver::handleDownloadRequested(QWebEngineDownloadRequest* download) {
    const QDir folder = downloadFolder();
    download->setDownloadDirectory(folder.absolutePath());
    const QString name = uniqueFileName(folder, download->downloadFileName(), running_);
    download->setDownloadFileName(name);
    running_.insert(folder.filePath(name));
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this,
            [this, download] { handleDownloadFinished(download); });
    download->accept();
}

void DownloadSaver::handleDownloadFinished(QWebEngineDownloadRequest* download) {
    if (!download->isFinished()) return;
    const QString path = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
    running_.remove(path);
    if (download->state() == QWebEngineDownloadRequest::DownloadCompleted)
        notifier_->post(QStringLiteral("下载完成 Download complete"), QStringLiteral("已保存到 Saved to:\n%1").arg(path),
                        download->downloadDirectory());
    else if (download->state() == QWebEngineDownloadRequest::DownloadInterrupted)
        notifier_->post(QStringLiteral("下载失败 Download failed"), download->downloadFileName(), QString());
}

}  // namespace veloro
