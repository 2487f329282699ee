#pragma once
// The designs of the side and exit pop-ups: the advertising page a little larger than the
// window, under a close button in the top right corner.

#include "windows/common/windowdesign.h"

namespace veloro {

namespace popup_design {

constexpr ControlDesign page(QRect rect) {
    return {.name = "超文本浏览框1", .kind = ControlKind::HtmlView, .rect = rect};
}
constexpr ControlDesign closeButton(int left, unsigned look = 0) {
    return {.name = "图形按钮1", .kind = ControlKind::PictureButton, .rect = {left, 0, 51, 21}, .picture = "CloseC.gif",
            .mouseOverPicture = "CloseD.gif", .look = look};
}
constexpr ControlDesign timer(const char* name) { return {.name = name, .kind = ControlKind::Timer}; }

inline constexpr ControlDesign kSidePage = page({-2, -2, 300, 250});
inline constexpr std::array kSideRows{kSidePage, closeButton(248), timer("时钟1"), timer("时钟2")};
inline constexpr std::array kExitRows{page({-2, -2, 336, 280}), closeButton(281, look::kPointingHand), timer("时钟1")};

}  // namespace popup_design

// Hidden until its countdown brings it into view.
inline constexpr WindowDesign kSidePopupDesign{
    .size = {296, 246}, .title = "广告组件", .hidden = true, .popUp = true, .controls = popup_design::kSideRows};
inline constexpr WindowDesign kExitPopupDesign{
    .size = {332, 276}, .title = "Veloro网络影音系列退弹广告", .popUp = true, .controls = popup_design::kExitRows};

}  // namespace veloro
