#include "platform/web/downloadsaver.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include "platform/web/downloadnotice.h"

namespace veloro {

DownloadSaver::DownloadSaver(QWebEngineProfile* profile) : QObject(profile) {
    connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadSaver::handleDownloadRequested);
}

QDir DownloadSaver::downloadFolder() {
    QString path = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (path.isEmpty()) path = QDir::homePath();
    QDir().mkpath(path);
    return QDir(path);
}

QString DownloadSaver::uniqueFileName(const QDir& folder, const QString& suggested) {
    QString name = QFileInfo(suggested).fileName().trimmed();
    if (name.isEmpty() || name == "." || name == "..") name = QStringLiteral("download");
    if (!folder.exists(name)) return name;
    // "setup.tar.gz" becomes "setup (1).tar.gz"; a name starting with a dot keeps it.
    const int dot = name.indexOf('.', 1);
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    for (int n = 1;; ++n) {
        QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
        if (!folder.exists(candidate)) return candidate;
    }
}

void DownloadSaver::handleDownloadRequested(QWebEngineDownloadRequest* download) {
    const QDir folder = downloadFolder();
    download->setDownloadDirectory(folder.absolutePath());
    download->setDownloadFileName(uniqueFileName(folder, download->downloadFileName()));
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this,
            [this, download] { handleDownloadFinished(download); });
    download->accept();
}

void DownloadSaver::handleDownloadFinished(QWebEngineDownloadRequest* download) {
    if (!download->isFinished()) return;
    const QString path = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
    if (download->state() == QWebEngineDownloadRequest::DownloadCompleted)
        DownloadNotice::post(QStringLiteral("下载完成，已保存到 Saved to:\n%1").arg(path));
    else if (download->state() == QWebEngineDownloadRequest::DownloadInterrupted)
        DownloadNotice::post(QStringLiteral("下载失败 Download failed:\n%1").arg(download->downloadFileName()));
}

}  // namespace veloro
