#include "platform/ui/controls.h"

#include <algorithm>

#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "platform/ui/accessibility.h"
#include "platform/ui/palettecolour.h"

namespace veloro {

namespace {

constexpr const char* kLeftOut = "veloroLeftOutOfAccessibilityTree";
// The green of the first column's caption.
const QColor kFocusRingColour = qcolour(palette::kGreen);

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

void drawFocusRing(QWidget* control) { drawFocusRing(control, control->rect()); }

void drawFocusRing(QWidget* control, const QRect& around) {
    QPainter painter(control);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kFocusRingColour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(around).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
}

void leaveAccessibilityTree(QWidget* control) {
    control->setProperty(kLeftOut, true);
    control->setFocusPolicy(Qt::NoFocus);
}

bool isLeftOutOfAccessibilityTree(const QWidget* control) { return control->property(kLeftOut).toBool(); }

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) {
    installAccessibleControls();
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

PictureButton::PictureButton(QWidget* parent) : KeyboardControl<QAbstractButton>(parent) {
    setFocusPolicy(Qt::TabFocus);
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
    if (!picture->isNull()) QPainter(this).drawPixmap(0, 0, *picture);
    if (showsFocusRing()) drawFocusRing(this);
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

TransparentLabel::TransparentLabel(QWidget* parent) : KeyboardControl<QLabel>(parent) {
    installAccessibleControls();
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

void TransparentLabel::setHandlesPresses(bool on, PressKind kind) {
    handlesPresses_ = on;
    pressKind_ = kind;
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
}

void TransparentLabel::press() {
    if (handlesPresses_) emit leftPressed();
}

void TransparentLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!showsFocusRing()) return;
    // Around the caption, not the whole of a wide label.
    const int captionWidth = fontMetrics().horizontalAdvance(text()) + 4;
    drawFocusRing(this, QRect(0, 0, std::clamp(captionWidth, 8, width()), height()));
}

void TransparentLabel::mousePressEvent(QMouseEvent* event) {
    if (!handlesPresses_) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton) emit leftPressed();
    event->accept();
}

CheckBox::CheckBox(QWidget* parent) : KeyboardControl<QCheckBox>(parent) { setFocusPolicy(Qt::TabFocus); }

// The style's own focus frame gives way to the skin's ring.
void CheckBox::initStyleOption(QStyleOptionButton* option) const {
    QCheckBox::initStyleOption(option);
    option->state &= ~QStyle::State_HasFocus;
}

void CheckBox::paintEvent(QPaintEvent* event) {
    QCheckBox::paintEvent(event);
    if (showsFocusRing()) drawFocusRing(this);
}

void Timer::setIntervalMs(int ms) {
    if (idleHold_) idleHold_->release();
    if (ms <= 0) {
        stop();
        return;
    }
    start(ms);
}

void Timer::holdWhileIdle() {
    if (!idleHold_) idleHold_ = new IdleHold(this);
}

StatusBar::StatusBar(QWidget* parent) : QLabel(parent) { hide(); }

}  // namespace veloro
