#include "platform/ui/controls.h"

#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

namespace veloro {

namespace {

// The format the bytes start with, for the skin's kinds of picture.
const char* pictureFormat(const std::string& bytes) {
    if (bytes.starts_with("GIF8")) return "GIF";
    if (bytes.starts_with("\xFF\xD8\xFF")) return "JPEG";
    if (bytes.starts_with("\x89PNG")) return "PNG";
    if (bytes.starts_with("BM")) return "BMP";
    return nullptr;
}

// With a format, only its decoder is loaded and asked. Without one, or with Qt's default of
// guessing even when a format is named, Qt loads and asks its decoders in turn until one can
// read the bytes: every one of them (and the TIFF, WebP and MNG libraries) before JPEG's.
QPixmap readPicture(const std::string& bytes, const char* format) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(format == nullptr);
    return QPixmap::fromImageReader(&reader);
}

}  // namespace

QPixmap pictureFromBytes(const std::string& bytes) {
    if (bytes.empty()) return {};
    const char* format = pictureFormat(bytes);
    QPixmap picture = format ? readPicture(bytes, format) : QPixmap();
    // A picture whose start misled the guess is still read, by every decoder in turn.
    return picture.isNull() ? readPicture(bytes, nullptr) : picture;
}

void WindowDrag::press(QWidget* widget, QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    offset_ = event->globalPosition().toPoint() - widget->window()->frameGeometry().topLeft();
}

void WindowDrag::move(QWidget* widget, QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton)) widget->window()->move(event->globalPosition().toPoint() - offset_);
}

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void PictureBox::setPicture(const std::string& bytes) {
    QPixmap p = pictureFromBytes(bytes);
    if (p.isNull())
        clear();
    else
        setPixmap(p);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit leftPressed();
        if (movesWindow_) drag_.press(this, event);
    }
    event->accept();
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) { drag_.move(this, event); }

void PictureBox::mouseReleaseEvent(QMouseEvent*) { drag_.release(); }

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void PictureButton::setPictures(const std::string& normal, const std::string& mouseOver, const std::string& pressed) {
    normal_ = pictureFromBytes(normal);
    mouseOver_ = pictureFromBytes(mouseOver);
    pressed_ = pictureFromBytes(pressed);
    update();
}

void PictureButton::paintEvent(QPaintEvent*) {
    const QPixmap* picture = &normal_;
    if (isDown() && !pressed_.isNull())
        picture = &pressed_;
    else if (hovered_ && !mouseOver_.isNull())
        picture = &mouseOver_;
    if (picture->isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, *picture);
}

void PictureButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

TransparentLabel::TransparentLabel(QWidget* parent) : QLabel(parent) {
    // Captions come from the server and files as they are: markup in them is shown, not obeyed.
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TransparentLabel::setTextColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void TransparentLabel::mousePressEvent(QMouseEvent* event) {
    if (!handlesPresses_) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton) emit leftPressed();
    event->accept();
}

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) { setFocusPolicy(Qt::NoFocus); }

void Timer::setIntervalMs(int ms) {
    if (ms <= 0) {
        stop();
        return;
    }
    start(ms);
}

StatusBar::StatusBar(QWidget* parent) : QLabel(parent) { hide(); }

}  // namespace veloro
