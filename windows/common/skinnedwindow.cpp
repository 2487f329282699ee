#include "windows/common/skinnedwindow.h"

#include "windows/common/controlnames.h"

namespace veloro {
namespace {

const LanguageTexts kOptionsName{"选项", "選項", "Options"};
const LanguageTexts kMinimizeName{"最小化", "最小化", "Minimize"};
const LanguageTexts kMaximizeName{"最大化", "最大化", "Maximize"};
const LanguageTexts kRestoreName{"还原", "還原", "Restore"};

}  // namespace

SkinnedWindow::SkinnedWindow(AppContext& context, const Design& design) : Window(design), ctx(context) {}

void SkinnedWindow::buildTitleBar(int width) {
    toppic = makeControl<PictureBox>(this, "toppic", {0, 0, width, 30});
    toppic->setMovesWindow(true);
    图片框2 = makeControl<PictureBox>(toppic, "图片框2", {6, 3, 22, 26});
}

void SkinnedWindow::buildEdges(const Edges& e) {
    leftpic = makeControl<PictureBox>(this, "leftpic", {0, 2, 2, e.height});
    rightpic = makeControl<PictureBox>(this, "rightpic", {e.rightLeft, 2, 2, e.height});
    footpic = makeControl<PictureBox>(this, e.footName, {0, e.footTop, e.footWidth, 2});
}

PictureButton* SkinnedWindow::addCaptionButton(const char* name, const QRect& geometry) {
    return makeControl<PictureButton>(toppic, name, geometry);
}

void SkinnedWindow::applySkin() {
    auto picture = [this](PictureBox* box, const char* file) {
        if (box) box->setPicture(ctx.skinPicture(file));
    };
    auto pictures = [this](PictureButton* button, const char* normal, const char* mouseOver) {
        if (button) button->setPictures(ctx.skinPicture(normal), ctx.skinPicture(mouseOver));
    };
    picture(图片框2, "Top.jpg");
    picture(toppic, "TopBackground.gif");
    picture(leftpic, "Left.gif");
    picture(rightpic, "Right.gif");
    picture(footpic, "Foot.gif");
    pictures(选项按钮, "OptionC.gif", "OptionD.gif");
    pictures(最小化按钮, "MinimalityA.gif", "MinimalityB.gif");
    pictures(最大化按钮, "MaximizationA.gif", "MaximizationB.gif");
    pictures(关闭按钮, "CloseA.gif", "CloseB.gif");

    const std::optional<Language> language = currentLanguage(ctx.config);
    if (选项按钮) nameControl(选项按钮, kOptionsName, language);
    if (最小化按钮) nameControl(最小化按钮, kMinimizeName, language);
    if (关闭按钮) nameControl(关闭按钮, kCloseName, language);
    nameMaximizeButton(false);
}

void SkinnedWindow::nameMaximizeButton(bool fullScreen) {
    if (最大化按钮) nameControl(最大化按钮, fullScreen ? kRestoreName : kMaximizeName, currentLanguage(ctx.config));
}

}  // namespace veloro
