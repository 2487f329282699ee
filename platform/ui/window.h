#pragma once
// A designed window: frameless, at its design position and size, with an optional
// background picture. Its created event runs inside the registry's open call.

#include <QWidget>

#include "platform/ui/picture.h"

namespace veloro {

class Window : public QWidget {
    Q_OBJECT
public:
    struct Design {
        QSize size;
        QString title;
        bool hidden = false;  // the design keeps the window hidden after creation
        bool popUp = false;   // above the other windows, with no taskbar entry of its own
    };

    explicit Window(const Design& design);

    // Runs once, inside the open call, before the window is shown.
    virtual void created() {}

    bool hiddenByDesign() const { return hiddenByDesign_; }
    bool isClosed() const { return closed_; }
    void setBackgroundPicture(const PictureFiles& files);

    // The window's screen (the whole screen) and the client area, here the window itself.
    QSize screenSize() const;
    QSize clientSize() const { return size(); }

    void minimize() { setWindowState(windowState() | Qt::WindowMinimized); }
    void clearAlwaysOnTop();
    // Puts a control below its siblings.
    static void sendToBottom(QWidget* control) { control->lower(); }

    // The steps of the window's own close button. The window manager's close (Alt+F4, a task
    // list's Close) runs them too, in place of a plain close: by default the markers, then the close.
    virtual void handleCloseButton();
    // Writes the Config.ini markers that the close button leaves; also at the end of the session.
    virtual void recordClosed() {}

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool hiddenByDesign_;
    bool closed_ = false;
    Picture background_;
};

}  // namespace veloro
