#pragma once
// The control kinds the windows are designed with. Pictures come from the bytes of a picture
// file (GIF, JPEG); empty or unreadable bytes give no picture and the control still works.

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <string>

namespace veloro {

QPixmap pictureFromBytes(const std::string& bytes);

// Creates a child control with its design name and geometry.
template <typename Control, typename... Args>
Control* makeControl(QWidget* parent, const char* name, const QRect& geometry, Args&&... args) {
    auto* c = new Control(std::forward<Args>(args)..., parent);
    c->setObjectName(QString::fromUtf8(name));
    c->setGeometry(geometry);
    return c;
}

// Moves a frameless window by a press and drag of the left button on one of its widgets.
class WindowDrag {
public:
    void press(QWidget* widget, QMouseEvent* event);
    void move(QWidget* widget, QMouseEvent* event);
    void release() { dragging_ = false; }

private:
    bool dragging_ = false;
    QPoint offset_;
};

class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    void setPicture(const std::string& bytes);
    // A press and drag on the box itself (not on a child that takes the press) moves the
    // window: the title bar of a frameless window.
    void setMovesWindow(bool on) { movesWindow_ = on; }

signals:
    void leftPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool movesWindow_ = false;
    WindowDrag drag_;
};

class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);
    void setPictures(const std::string& normal, const std::string& mouseOver, const std::string& pressed);
    // The skins' buttons show their normal picture when pressed.
    void setPictures(const std::string& normal, const std::string& mouseOver) { setPictures(normal, mouseOver, normal); }
    bool hasPicture() const { return !normal_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap normal_, mouseOver_, pressed_;
    bool hovered_ = false;
};

// A label without background: its window's pictures show through.
class TransparentLabel : public QLabel {
    Q_OBJECT
public:
    explicit TransparentLabel(QWidget* parent = nullptr);
    void setTextColor(const QColor& color);
    void setCaption(const std::string& text) { setText(QString::fromStdString(text)); }
    // Only a label that handles presses takes them; others leave them to the title bar.
    void setHandlesPresses(bool on) { handlesPresses_ = on; }

signals:
    void leftPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool handlesPresses_ = false;
};

class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent = nullptr);
};

// A timer set by its interval: 0 stops it, any other value (re)starts it with that period.
class Timer : public QTimer {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr) : QTimer(parent) {}
    void setIntervalMs(int ms);
};

// Holds a status text; never shown.
class StatusBar : public QLabel {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);
};

}  // namespace veloro
