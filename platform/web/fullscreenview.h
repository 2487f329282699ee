#pragma once
// A page's own full screen (a video's full-screen button, requestFullscreen): the page moves
// into a view over the whole screen while its window hides, and comes back when the view
// ends. The window keeps its place, size and controls; nothing else changes. For the first few
// seconds a notice at the top says, in the interface language, that Escape leaves it, as
// browsers do: a page over the whole screen could otherwise pass for the desktop itself.
// Once the user has left it, the page gets the screen again only after the user's next click or
// key in it: a page that asks again at once would otherwise never let go.

#include <QPointer>
#include <QRect>
#include <QWidget>

class QLabel;
class QWebEngineView;

namespace veloro {

class FullScreenView : public QWidget {
    Q_OBJECT
public:
    explicit FullScreenView(QWebEngineView* browser);
    // Gives the page back to its browser and shows the browser's window as it was.
    ~FullScreenView() override;
    // The browser is going away, perhaps inside its window's own destruction: the page stays
    // where it is and goes with the browser, and no window is shown again. Nothing may be handed
    // back into a browser or window that is being destroyed.
    void abandon() {
        browser_ = nullptr;
        window_ = nullptr;
    }

    static constexpr int kNoticeShownMs = 4000;

    // Whether an event in a page is the user's own click or key, after which the page may take
    // the screen again (as Chromium grants a user activation: Escape, the key that leaves full
    // screen, is none). Showing or focusing a window never is.
    static bool isUserActivation(const QEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Closed from outside (a window manager): the page leaves its full screen, which ends the view.
    void closeEvent(QCloseEvent* event) override;

private:
    void placeNotice();

    QWebEngineView* view_;
    QLabel* notice_;
    QPointer<QWebEngineView> browser_;
    QPointer<QWidget> window_;
    QRect windowGeometry_;
};

}  // namespace veloro
