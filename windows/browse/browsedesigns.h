#pragma once
// The designs of the player, application, second application and backdrop windows.

#include "windows/common/framedesign.h"

namespace veloro {

namespace browse_design {

// The frame the player, application and second application windows share: the title bar with
// logo, title label, text advertisement N and caption buttons (options hidden, minimize,
// maximize, close), and edges of 623 pixels. It lies above the window's browsers.
constexpr std::array<ControlDesign, 11> browserFrame(ControlDesign title, int advertisement,
                                                     const char* maximizeName = "最大化按钮") {
    return joinRows(frame::kTitleBarRows,
                    std::array{title, frame::textAdvertisement(advertisement), frame::optionsButton(855, look::kHidden),
                               frame::minimizeButton(898), frame::maximizeButton(925, maximizeName),
                               frame::closeButton(951)},
                    frame::edges(frame::kSizableWindow, 623, "footpic"));
}

constexpr ControlDesign browser(const char* name, QRect rect, unsigned extraLook = 0) {
    return {.name = name, .kind = ControlKind::Browser, .rect = rect, .look = extraLook};
}
// The loading page of the application windows.
inline constexpr ControlDesign kLoadingView{.name = "超文本浏览框1", .kind = ControlKind::HtmlView,
                                           .rect = {432, 88, 128, 96}};

inline constexpr std::array kPlayerRows = joinRows(
    std::array{browser("WebBrowser2", {192, 48, 100, 100}), browser("WebBrowser10", {2, 28, 72, 76}, look::kHidden)},
    browserFrame(frame::titleLabel("透明标签1", 199, "透明标签"), 2, "最大化按钮1"),
    // Below 最大化按钮1, at its place, without an action.
    std::array{ControlDesign{.name = "最大化按钮", .parent = "toppic", .kind = ControlKind::PictureButton,
                             .rect = frame::maximizeButton(925).rect, .look = look::kLeftOut}});

inline constexpr std::array kApplicationRows = joinRows(
    std::array{browser("WebBrowser1", {2, 28, 72, 76}, look::kHidden),
               // Until a document completes the loading page covers it; hidden meanwhile, it costs
               // the opening of the window nothing (every web view shown starts a drawing surface).
               browser("WebBrowser应用专用", {200, 96, 72, 76}, look::kHidden), kLoadingView},
    browserFrame(frame::titleLabel("APP应用名称", 199, "透明标签"), 3));

inline constexpr std::array kSecondApplicationRows =
    joinRows(std::array{browser("WebBrowser1", frame::kBrowserArea, look::kHidden), kLoadingView},
             browserFrame(frame::titleLabel("APP应用名称", 127, "APP应用窗口"), 4));

inline constexpr QSize kBackdropWindow{600, 400};
inline constexpr std::array kBackdropRows =
    joinRows(std::array{browser("超文本界面框1", {0, 28, 600, 372})}, frame::kTitleBarRows,
             std::array{frame::titleLabel("透明标签1", 207, "背投广告"), frame::closeButton(567, "关闭按钮1")},
             frame::edges(kBackdropWindow, 396, "footpic"));

}  // namespace browse_design

inline constexpr WindowDesign kPlayerWindowDesign{.size = frame::kSizableWindow, .controls = browse_design::kPlayerRows};
inline constexpr WindowDesign kApplicationWindowDesign{.size = frame::kSizableWindow,
                                                       .controls = browse_design::kApplicationRows};
inline constexpr WindowDesign kSecondApplicationWindowDesign{
    .size = frame::kSizableWindow, .title = "APP应用窗口", .controls = browse_design::kSecondApplicationRows};
inline constexpr WindowDesign kBackdropWindowDesign{
    .size = browse_design::kBackdropWindow, .title = "背投广告", .controls = browse_design::kBackdropRows};

}  // namespace veloro
