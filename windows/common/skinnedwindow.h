#pragma once
// The skinned windows (main, player, application, second application, backdrop) share a
// title bar "toppic" with the logo and caption buttons, and edge pictures; this base builds
// them and puts the skin pictures on them. Each window adds its own controls.

#include "windows/common/appcontext.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"

namespace veloro {

class SkinnedWindow : public Window {
    Q_OBJECT
public:
    SkinnedWindow(AppContext& ctx, const Design& design);

    PictureBox* toppic = nullptr;
    PictureBox* 图片框2 = nullptr;  // logo
    PictureBox* leftpic = nullptr;
    PictureBox* rightpic = nullptr;
    PictureBox* footpic = nullptr;
    PictureButton* 选项按钮 = nullptr;
    PictureButton* 最小化按钮 = nullptr;
    PictureButton* 最大化按钮 = nullptr;
    PictureButton* 关闭按钮 = nullptr;

    // Maximize or restore: what the maximize button does next.
    void nameMaximizeButton(bool fullScreen);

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

    // Puts the skin pictures on the controls this window has, in the skin's order: logo,
    // title bar, left, right and bottom edges, then the options, minimize, maximize and
    // close buttons, each with its normal, mouse-over and pressed pictures. The caption
    // buttons are named then, in the language in force.
    void applySkin();

    AppContext& ctx;
};

}  // namespace veloro
