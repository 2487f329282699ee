#pragma once
// The skinned windows (main, player, application, second application, backdrop) share a
// title bar "toppic" with the logo and caption buttons, and edge pictures; this base builds
// them with the window's own controls from its design table and puts the skin pictures on them.
// All but the backdrop window carry a text advertisement in the title bar.

#include "core/sessionview.h"
#include "windows/common/designedwindow.h"
#include "platform/ui/controls.h"

namespace veloro {

class SkinnedWindow : public DesignedWindow, public TextAdvertisementView {
    Q_OBJECT
public:
    SkinnedWindow(AppContext& ctx, const WindowDesign& design);

    // Maximize or restore: what the maximize button does next.
    void nameMaximizeButton(bool fullScreen);
    // Lays the title bar, the edges and the caption buttons out over the client area, full
    // screen or restored, as the sizable windows' frame lays them out (the main window's).
    void fitFrame(bool fullScreen);

    // The text advertisement with the server's caption, or out of sight.
    void showTextAdvertisement(const std::string& caption) override;
    void hideTextAdvertisement() override;

protected:
    // Puts the skin pictures of the design table on the controls, in the table's order. The
    // caption buttons are named then, in the language in force.
    void applySkin();

    // Null where the window has no such caption button.
    PictureButton* optionsButton_;
    PictureButton* minimizeButton_;
    PictureButton* maximizeButton_;
    PictureButton* closeButton_;

private:
    PictureBox* titleBar_;                 // toppic
    PictureBox* leftEdge_;                 // leftpic
    PictureBox* rightEdge_;                // rightpic
    PictureBox* bottomEdge_;               // footpic, the main window's 图片框1
    TransparentLabel* textAdvertisement_;  // 文字广告N
};

}  // namespace veloro
