#include "platform/ui/controls.h"

#include <QMouseEvent>
#include <QPainter>

namespace veloro {

namespace {

// The format the bytes start with, for the skin's kinds of picture: naming it lets Qt ask only
// that decoder, where an unnamed one makes it load and ask every decoder it has.
const char* pictureFormat(const std::string& bytes) {
    if (bytes.starts_with("GIF8")) return "GIF";
    if (bytes.starts_with("\xFF\xD8\xFF")) return "JPEG";
    if (bytes.starts_with("\x89PNG")) return "PNG";
    if (bytes.starts_with("BM")) return "BMP";
    return nullptr;
}

}  // namespace

QPixmap pictureFromBytes(const std::string& bytes) {
    if (bytes.empty()) return {};
    QPixmap picture;
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const auto size = static_cast<uint>(bytes.size());
    // A picture whose start misled the guess is still read, by every decoder in turn.
    if (!picture.loadFromData(data, size, pictureFormat(bytes))) picture.loadFromData(data, size);
    return picture;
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
    } else if (event->button() == Qt::RightButton) {
        emit rightPressed();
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
