#pragma once
// A window made from its design table: the builder makes its controls in the constructor, and
// the window reaches them through the typed lookup.

#include "windows/common/appcontext.h"
#include "windows/common/designedcontrols.h"
#include "platform/ui/window.h"

namespace veloro {

class DesignedWindow : public Window {
    Q_OBJECT
public:
    DesignedWindow(AppContext& ctx, const WindowDesign& design);

protected:
    const DesignedControls& controls() const { return controls_; }
    // The skin pictures of the table, and the window's background picture where it has one.
    void applySkinPictures();
    // After the first frame, on the next turn of the event loop: the browsers that start at once.
    void paintEvent(QPaintEvent* event) override;

    AppContext& ctx;

private:
    const char* background_;
    bool painted_ = false;
    DesignedControls controls_;
};

}  // namespace veloro
