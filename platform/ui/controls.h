#pragma once
// The control kinds the windows are designed with. Pictures come from the bytes of a picture
// file (GIF, JPEG) and its twice-size form (picture.h); empty or unreadable bytes give no
// picture and the control still works.

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <string>
#include <string_view>

#include "platform/ui/idlehold.h"
#include "platform/ui/picture.h"
#include "platform/ui/tabkeywatch.h"
#include "platform/ui/windowdrag.h"

namespace veloro {

// The skin's focus ring around a control's rectangle, or a part of it.
void drawFocusRing(QWidget* control);
void drawFocusRing(QWidget* control, const QRect& around);

// Leaves a control that only shows a picture (one covered by another, for instance) out of the
// Tab order and the accessibility tree.
void leaveAccessibilityTree(QWidget* control);
bool isLeftOutOfAccessibilityTree(const QWidget* control);

// A control the keyboard reaches with Tab and Shift+Tab and presses with Enter (and, where the
// control says so, Space). Focus brought by the keyboard shows the skin's focus ring; focus that
// came any other way, and the mouse, leave the control's look as it is.

template <typename Base>
class KeyboardControl : public Base {
public:
    explicit KeyboardControl(QWidget* parent) : Base(parent) { watchTabKey(); }

protected:
    virtual void pressByKeyboard() = 0;
    virtual bool pressesOnSpace() const { return false; }
    bool showsFocusRing() const { return byKeyboard_ && this->hasFocus(); }

    void focusInEvent(QFocusEvent* event) override {
        const Qt::FocusReason reason = event->reason();
        // Qt also gives a Tab reason when it moves the focus off a control being hidden.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            byKeyboard_ = tabKeyMovedLast();
        else if (!comesBack(reason))
            byKeyboard_ = false;
        Base::focusInEvent(event);
        this->update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        if (!comesBack(event->reason())) byKeyboard_ = false;
        Base::focusOutEvent(event);
        this->update();
    }
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if ((enter || (key == Qt::Key_Space && pressesOnSpace())) && !event->isAutoRepeat() &&
            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->accept();
            pressByKeyboard();
            return;
        }
        Base::keyPressEvent(event);
    }

private:
    // A menu or another window took the focus for a while: the ring comes back with it.
    static bool comesBack(Qt::FocusReason reason) {
        return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
    }
    bool byKeyboard_ = false;
};

// A text of the program's own tables (UTF-8) as Qt's text.
inline QString qtext(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Creates a child control with its design name and geometry.
template <typename Control, typename... Args>
Control* makeControl(QWidget* parent, const char* name, const QRect& geometry, Args&&... args) {
    auto* c = new Control(std::forward<Args>(args)..., parent);
    c->setObjectName(QString::fromUtf8(name));
    c->setGeometry(geometry);
    return c;
}

class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    void setPicture(const PictureFiles& files);
    // A press and drag on the box itself (not on a child that takes the press) moves the
    // window: the title bar of a frameless window.
    void setMovesWindow(bool on) { movesWindow_ = on; }

signals:
    void leftPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Picture picture_;
    bool movesWindow_ = false;
    WindowDrag drag_;
};

// Space presses it as QAbstractButton does (down on the key, click on its release).
class PictureButton : public KeyboardControl<QAbstractButton> {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);
    void setPictures(const PictureFiles& normal, const PictureFiles& mouseOver, const PictureFiles& pressed);
    // The skins' buttons show their normal picture when pressed.
    void setPictures(const PictureFiles& normal, const PictureFiles& mouseOver) { setPictures(normal, mouseOver, normal); }
    bool hasPicture() const { return !normal_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void pressByKeyboard() override { click(); }

private:
    Picture normal_, mouseOver_, pressed_;
    bool hovered_ = false;
};

// A label without background: its window's pictures show through.
class TransparentLabel : public KeyboardControl<QLabel> {
    Q_OBJECT
public:
    // What a label that handles presses is to a screen reader.
    enum class PressKind { Button, Link };

    explicit TransparentLabel(QWidget* parent = nullptr);
    void setTextColor(const QColor& color);
    void setCaption(const std::string& text) { setText(QString::fromStdString(text)); }
    // Only a label that handles presses takes them, from the mouse, the keyboard and screen
    // readers; others leave them to the title bar.
    void setHandlesPresses(bool on, PressKind kind = PressKind::Button);
    bool handlesPresses() const { return handlesPresses_; }
    PressKind pressKind() const { return pressKind_; }
    // The press of a screen reader or the keyboard, handled as the left button's.
    void press();

signals:
    void leftPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void pressByKeyboard() override { press(); }
    bool pressesOnSpace() const override { return true; }

private:
    bool handlesPresses_ = false;
    PressKind pressKind_ = PressKind::Button;
};

// Space toggles it as QCheckBox does; Enter too.
class CheckBox : public KeyboardControl<QCheckBox> {
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent = nullptr);

protected:
    void initStyleOption(QStyleOptionButton* option) const override;
    void paintEvent(QPaintEvent* event) override;
    void pressByKeyboard() override { click(); }
};

// A timer set by its interval: 0 stops it, any other value (re)starts it with that period.
class Timer : public QTimer {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr) : QTimer(parent) {}
    void setIntervalMs(int ms);
    // Held while its thread sleeps (see IdleHold), from now on.
    void holdWhileIdle();
    // Set going by its interval, ticking or held.
    bool isRunning() const { return isActive() || (idleHold_ && idleHold_->held()); }

private:
    IdleHold* idleHold_ = nullptr;
};

// Holds a status text; never shown.
class StatusBar : public QLabel {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);
};

}  // namespace veloro
