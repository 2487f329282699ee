#pragma once
// A page's own full screen (a video's full-screen button, requestFullscreen): the page moves
// into a view over the whole screen while its window hides, and comes back when the view
// ends. The window keeps its place, size and controls; nothing else changes.

#include <QPointer>
#include <QRect>
#include <QWidget>

class QWebEngineView;

namespace veloro {

class FullScreenView : public QWidget {
    Q_OBJECT
public:
    explicit FullScreenView(QWebEngineView* browser);
    // Gives the page back to its browser and shows the browser's window as it was.
    ~FullScreenView() override;
    // The browser is going away with its window: give the page back, show no window.
    void releaseWithoutWindow() { window_ = nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWebEngineView* view_;
    QPointer<QWebEngineView> browser_;
    QPointer<QWidget> window_;
    QRect windowGeometry_;
};

}  // namespace veloro
