#pragma once
// The skinned windows (main, player, application, second application, backdrop) share a
// title bar "toppic" with the logo and caption buttons, and edge pictures; this base builds
// them and puts the skin pictures on them. Each window adds its own controls. All but the
// backdrop window carry a text advertisement in the title bar.

#include "windows/common/appcontext.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"

namespace veloro {

class SkinnedWindow : public Window {
    Q_OBJECT
public:
    SkinnedWindow(AppContext& ctx, const Design& design);

    // Maximize or restore: what the maximize button does next.
    void nameMaximizeButton(bool fullScreen);
    // Stretches the title bar and the edges over a client area of width × height, the left and
    // right edges edgeHeight high; the caption buttons keep their distances from the right end.
    void fitFrame(int width, int height, int edgeHeight);

    // The text advertisement with the server's caption, or out of sight.
    void showTextAdvertisement(const std::string& caption);
    void hideTextAdvertisement();

protected:
    struct Edges {
        int height;        // of the left and right edges, which start at top 2
        int rightLeft;     // left of the right edge
        int footTop;
        int footWidth;
        const char* footName;
    };
    void buildTitleBar(int width);
    void buildEdges(const Edges& edges);
    PictureButton* addCaptionButton(const char* name, const QRect& geometry);
    // Text advertisement n, in the title bar.
    void buildTextAdvertisement(int n);

    // Puts the skin pictures on the controls this window has, in the skin's order: logo,
    // title bar, left, right and bottom edges, then the options, minimize, maximize and
    // close buttons, each with its normal, mouse-over and pressed pictures. The caption
    // buttons are named then, in the language in force.
    void applySkin();

    AppContext& ctx;

    PictureBox* titleBar_ = nullptr;  // toppic
    // Each window places its caption buttons; a window without one leaves it null.
    PictureButton* optionsButton_ = nullptr;
    PictureButton* minimizeButton_ = nullptr;
    PictureButton* maximizeButton_ = nullptr;
    PictureButton* closeButton_ = nullptr;

private:
    PictureBox* logo_ = nullptr;                     // 图片框2
    PictureBox* leftEdge_ = nullptr;                 // leftpic
    PictureBox* rightEdge_ = nullptr;                // rightpic
    PictureBox* bottomEdge_ = nullptr;               // footpic, the main window's 图片框1
    TransparentLabel* textAdvertisement_ = nullptr;  // 文字广告N
};

}  // namespace veloro
