#include "platform/web/downloadnotice.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "platform/ui/menu.h"

namespace veloro {

namespace {
constexpr int kShownMs = 10000;
constexpr int kMargin = 16;
}  // namespace

DownloadNotice::DownloadNotice(const QString& text)
    : QLabel(text, nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("下载通知"));
    setWindowTitle(QStringLiteral("下载 Download"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setWordWrap(true);
    setMaximumWidth(420);
    setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; color: #202020; padding: 10px 14px; }")
                      .arg(kMenuColours[0].name(), kMenuColours[2].name()));
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.right() - width() - kMargin, area.bottom() - height() - kMargin);
    }
    QTimer::singleShot(kShownMs, this, &QWidget::close);
}

void DownloadNotice::post(const QString& text) { (new DownloadNotice(text))->show(); }

void DownloadNotice::mousePressEvent(QMouseEvent*) { close(); }

}  // namespace veloro
