#include "windows/common/skinnedwindow.h"

#include "windows/ads/textadvertisement.h"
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
    titleBar_ = makeControl<PictureBox>(this, "toppic", {0, 0, width, 30});
    titleBar_->setMovesWindow(true);
    logo_ = makeControl<PictureBox>(titleBar_, "图片框2", {6, 3, 22, 26});
}

void SkinnedWindow::buildEdges(const Edges& e) {
    leftEdge_ = makeControl<PictureBox>(this, "leftpic", {0, 2, 2, e.height});
    rightEdge_ = makeControl<PictureBox>(this, "rightpic", {e.rightLeft, 2, 2, e.height});
    bottomEdge_ = makeControl<PictureBox>(this, e.footName, {0, e.footTop, e.footWidth, 2});
}

PictureButton* SkinnedWindow::addCaptionButton(const char* name, const QRect& geometry) {
    return makeControl<PictureButton>(titleBar_, name, geometry);
}

void SkinnedWindow::buildTextAdvertisement(int n) { textAdvertisement_ = makeTextAdvertisement(ctx, titleBar_, n); }

void SkinnedWindow::showTextAdvertisement(const std::string& caption) {
    if (textAdvertisement_) veloro::showTextAdvertisement(textAdvertisement_, caption);
}

void SkinnedWindow::hideTextAdvertisement() {
    if (textAdvertisement_) textAdvertisement_->hide();
}

void SkinnedWindow::applySkin() {
    auto picture = [this](PictureBox* box, const char* file) {
        if (box) box->setPicture(ctx.skinPicture(file));
    };
    auto pictures = [this](PictureButton* button, const char* normal, const char* mouseOver) {
        if (button) button->setPictures(ctx.skinPicture(normal), ctx.skinPicture(mouseOver));
    };
    picture(logo_, "Top.jpg");
    picture(titleBar_, "TopBackground.gif");
    picture(leftEdge_, "Left.gif");
    picture(rightEdge_, "Right.gif");
    picture(bottomEdge_, "Foot.gif");
    pictures(optionsButton_, "OptionC.gif", "OptionD.gif");
    pictures(minimizeButton_, "MinimalityA.gif", "MinimalityB.gif");
    pictures(maximizeButton_, "MaximizationA.gif", "MaximizationB.gif");
    pictures(closeButton_, "CloseA.gif", "CloseB.gif");

    const std::optional<Language> language = currentLanguage(ctx.config);
    if (optionsButton_) nameControl(optionsButton_, kOptionsName, language);
    if (minimizeButton_) nameControl(minimizeButton_, kMinimizeName, language);
    if (closeButton_) nameControl(closeButton_, kCloseName, language);
    nameMaximizeButton(false);
}

void SkinnedWindow::nameMaximizeButton(bool fullScreen) {
    if (!maximizeButton_) return;
    nameControl(maximizeButton_, fullScreen ? kRestoreName : kMaximizeName, currentLanguage(ctx.config));
}

void SkinnedWindow::fitFrame(int width, int height, int edgeHeight) {
    titleBar_->resize(width, titleBar_->height());
    leftEdge_->resize(leftEdge_->width(), edgeHeight);
    rightEdge_->resize(rightEdge_->width(), edgeHeight);
    rightEdge_->move(width - 2, rightEdge_->y());
    bottomEdge_->setGeometry(0, height - 2, width, bottomEdge_->height());
    bottomEdge_->show();
    optionsButton_->setGeometry(width - 137, 4, 44, 26);
    minimizeButton_->setGeometry(width - 92, 4, 26, 20);
    closeButton_->setGeometry(width - 34, 4, 26, 20);
    maximizeButton_->setGeometry(width - 62, 4, 26, 20);
}

}  // namespace veloro
