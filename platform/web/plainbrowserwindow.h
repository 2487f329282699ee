#pragma once
// An ordinary, unskinned browser window: where a page's new window opens when no window of
// the program takes the request.

#include <QRect>
#include <QWidget>

namespace veloro {

class Browser;

class PlainBrowserWindow : public QWidget {
    Q_OBJECT
public:
    explicit PlainBrowserWindow(const QRect& requestedGeometry = {});
    Browser* browser() const { return browser_; }

private:
    Browser* browser_;
};

}  // namespace veloro
