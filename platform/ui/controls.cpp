/*
 * Implements the painting and input handling of the controls. Handlers store state such as the
 * hover flag or the pictures and ask for a repaint; the paint handlers then choose what to draw
 * and add the focus ring last, when KeyboardControl says that the keyboard brought the focus. A
 * label's presses by mouse, keyboard or screen reader all end in leftPressed.
 */
#include "platform/ui/controls.h"

#include <algorithm>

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

}  // namespace

void drawFocusRing(QWidget* control) { drawFocusRing(control, control->rect()); }

void drawFocusRing(QWidget* control, const QRect& around) {
    QPainter painter(control);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kFocusRingColour, 1));
    painter.setBrush(Qt::NoBrush);
    // A 1 wide pen is centred on its path, so the half-pixel inset keeps the line inside: a width
    // of 100 gives a path from 0.5 to 99.5.
    painter.drawRoundedRect(QRectF(around).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
}

void leaveAccessibilityTree(QWidget* control) {
    control->setProperty(kLeftOut, true);
    control->setFocusPolicy(Qt::NoFocus);
}

// A control never marked has no such property; the invalid value reads as false.
bool isLeftOutOfAccessibilityTree(const QWidget* control) { return control->property(kLeftOut).toBool(); }

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) {
    installAccessibleControls();
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void PictureBox::setPicture(const PictureFiles& files) {
    picture_ = Picture(files);
    // The label's own pixmap serves its size hint; paintEvent draws the form that is seen.
    if (picture_.isNull())
        clear();
    else
        setPixmap(picture_.plain());
}

// Drawn here rather than by the label, in the form for the screen it is on now.
void PictureBox::paintEvent(QPaintEvent* event) {
    if (picture_.isNull()) return QLabel::paintEvent(event);
    QPainter(this).drawPixmap(0, 0, picture_.forRatio(devicePixelRatioF()));
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit leftPressed();
        if (movesWindow_) drag_.press(this, event);
    }
    // Accepted for the other buttons too, so no press goes on to the parent.
    event->accept();
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) { drag_.move(this, event); }

void PictureBox::mouseReleaseEvent(QMouseEvent*) { drag_.release(); }

PictureButton::PictureButton(QWidget* parent) : KeyboardControl<QAbstractButton>(parent) {
    // Tab focus only: a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void PictureButton::setPictures(const PictureFiles& normal, const PictureFiles& mouseOver, const PictureFiles& pressed) {
    normal_ = Picture(normal);
    mouseOver_ = Picture(mouseOver);
    pressed_ = Picture(pressed);
    update();
}

void PictureButton::paintEvent(QPaintEvent*) {
    const Picture* picture = &normal_;
    // Pressed goes before hovered. With the two-picture setPictures, a button held down under the
    // pointer therefore shows its normal picture, not the mouse-over one.
    if (isDown() && !pressed_.isNull())
        picture = &pressed_;
    else if (hovered_ && !mouseOver_.isNull())
        picture = &mouseOver_;
    // The temporary painter ends with this statement, before drawFocusRing opens its own on the
    // same widget.
    if (!picture->isNull()) QPainter(this).drawPixmap(0, 0, picture->forRatio(devicePixelRatioF()));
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

// The check matters for a queued press that arrives after presses were turned off.
void TransparentLabel::press() {
    if (handlesPresses_) emit leftPressed();
}

void TransparentLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!showsFocusRing()) return;
    // Around the caption, not the whole of a wide label.
    const int captionWidth = fontMetrics().horizontalAdvance(text()) + 4;
    // A caption 50 wide gives a ring 54 wide; in a label 40 wide the ring stops at 40.
    drawFocusRing(this, QRect(0, 0, std::clamp(captionWidth, 8, width()), height()));
}

void TransparentLabel::mousePressEvent(QMouseEvent* event) {
    if (!handlesPresses_) {
        // An ignored press goes to the parent, so a title bar beneath can start its drag.
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton) emit leftPressed();
    event->accept();
}

CheckBox::CheckBox(QWidget* parent) : KeyboardControl<QCheckBox>(parent) { setFocusPolicy(Qt::TabFocus); }

// The style's own focus frame gives way to the skin's ring.
void CheckBox::initStyleOption(QStyleOptionButton* option) const {
    // The base call fills in the state, so the focus flag can only be cleared after it.
    QCheckBox::initStyleOption(option);
    option->state &= ~QStyle::State_HasFocus;
}

void CheckBox::paintEvent(QPaintEvent* event) {
    QCheckBox::paintEvent(event);
    if (showsFocusRing()) drawFocusRing(this);
}

void Timer::setIntervalMs(int ms) {
    // Released first, or the thread's next wake would start a timer that was just stopped here.
    if (idleHold_) idleHold_->release();
    if (ms <= 0) {
        stop();
        return;
    }
    start(ms);
}

void Timer::holdWhileIdle() {
    // Made once, as a child of the timer, which deletes it; later calls change nothing.
    if (!idleHold_) idleHold_ = new IdleHold(this);
}

StatusBar::StatusBar(QWidget* parent) : QLabel(parent) { hide(); }

}  // namespace veloro
