#include "windows/common/skinnedwindow.h"

#include "windows/ads/textadvertisement.h"
#include "windows/common/controlnames.h"
#include "windows/common/framedesign.h"

namespace veloro {
namespace {

const LanguageTexts kOptionsName{"选项", "選項", "Options"};
const LanguageTexts kMinimizeName{"最小化", "最小化", "Minimize"};
const LanguageTexts kMaximizeName{"最大化", "最大化", "Maximize"};
const LanguageTexts kRestoreName{"还原", "還原", "Restore"};

}  // namespace

SkinnedWindow::SkinnedWindow(AppContext& context, const WindowDesign& design)
    : DesignedWindow(context, design),
      optionsButton_(controls().find<PictureButton>(FrameRole::OptionsButton)),
      minimizeButton_(controls().find<PictureButton>(FrameRole::MinimizeButton)),
      maximizeButton_(controls().find<PictureButton>(FrameRole::MaximizeButton)),
      closeButton_(controls().find<PictureButton>(FrameRole::CloseButton)),
      titleBar_(controls().find<PictureBox>(FrameRole::TitleBar)),
      leftEdge_(controls().find<PictureBox>(FrameRole::LeftEdge)),
      rightEdge_(controls().find<PictureBox>(FrameRole::RightEdge)),
      bottomEdge_(controls().find<PictureBox>(FrameRole::BottomEdge)),
      textAdvertisement_(controls().find<TransparentLabel>(FrameRole::TextAdvertisement)) {
    if (textAdvertisement_) connectTextAdvertisement(ctx, textAdvertisement_);
}

void SkinnedWindow::showTextAdvertisement(const std::string& caption) {
    if (textAdvertisement_) veloro::showTextAdvertisement(textAdvertisement_, caption);
}

void SkinnedWindow::hideTextAdvertisement() {
    if (textAdvertisement_) textAdvertisement_->hide();
}

void SkinnedWindow::applySkin() {
    applySkinPictures();
    const std::optional<Language> language = ctx.session.interfaceLanguage();
    if (optionsButton_) nameControl(optionsButton_, kOptionsName, language);
    if (minimizeButton_) nameControl(minimizeButton_, kMinimizeName, language);
    if (closeButton_) nameControl(closeButton_, kCloseName, language);
    nameMaximizeButton(false);
}

void SkinnedWindow::nameMaximizeButton(bool fullScreen) {
    if (!maximizeButton_) return;
    nameControl(maximizeButton_, fullScreen ? kRestoreName : kMaximizeName, ctx.session.interfaceLanguage());
}

void SkinnedWindow::fitFrame(bool fullScreen) {
    const std::pair<QWidget*, const ControlDesign&> rows[] = {
        {titleBar_, frame::kTitleBar},          {leftEdge_, frame::kSizableEdges[0]},
        {rightEdge_, frame::kSizableEdges[1]},  {bottomEdge_, frame::kSizableEdges[2]},
        {optionsButton_, frame::kOptions},      {minimizeButton_, frame::kMinimize},
        {closeButton_, frame::kClose},          {maximizeButton_, frame::kMaximize},
    };
    for (const auto& [control, row] : rows)
        control->setGeometry(fullScreen ? fullScreenRect(row, frame::kSizableWindow, clientSize()) : row.rect);
    bottomEdge_->show();
}

}  // namespace veloro
