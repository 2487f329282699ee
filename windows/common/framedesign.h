#pragma once
// The rows every skinned window's table shares: the title bar "toppic" with the logo, the edge
// pictures, the caption buttons and the text advertisement. The main window's frame is also
// the full-screen layout of every sizable window: restored, they all come back to its places.

#include <string_view>

#include "windows/common/windowdesign.h"

namespace veloro::frame {

inline constexpr QSize kSizableWindow{984, 624};
inline constexpr int kGrey = rgb(palette::kTitleText);  // the title labels

inline constexpr ControlDesign kTitleBar{.name = "toppic", .rect = {0, 0, kSizableWindow.width(), 30},
                                         .anchor = anchor::kWidth, .picture = "TopBackground.gif",
                                         .look = look::kMovesWindow, .role = FrameRole::TitleBar};
inline constexpr ControlDesign kLogo{.name = "图片框2", .parent = "toppic", .rect = {6, 3, 22, 26}, .picture = "Top.jpg",
                                     .role = FrameRole::Logo};
inline constexpr std::array kTitleBarRows{kTitleBar, kLogo};

// The title label at the left of the title bar, after the logo.
constexpr ControlDesign titleLabel(const char* name, int width, const char* caption) {
    return {.name = name, .parent = "toppic", .kind = ControlKind::Label, .rect = {33, 4, width, 24},
            .colour = kGrey, .caption = caption};
}

constexpr ControlDesign captionButton(const char* name, FrameRole role, QRect rect) {
    struct Pictures {
        FrameRole role;
        const char *normal, *mouseOver;
    };
    constexpr Pictures pictures[] = {{FrameRole::OptionsButton, "OptionC.gif", "OptionD.gif"},
                                     {FrameRole::MinimizeButton, "MinimalityA.gif", "MinimalityB.gif"},
                                     {FrameRole::MaximizeButton, "MaximizationA.gif", "MaximizationB.gif"},
                                     {FrameRole::CloseButton, "CloseA.gif", "CloseB.gif"}};
    ControlDesign row{.name = name, .parent = "toppic", .kind = ControlKind::PictureButton, .rect = rect,
                      .anchor = anchor::kRight, .role = role};
    for (const Pictures& p : pictures)
        if (p.role == role) row.picture = p.normal, row.mouseOverPicture = p.mouseOver;
    return row;
}
// Options is 44 × 26, the other caption buttons 26 × 20, all at top 4.
constexpr ControlDesign optionsButton(int left, unsigned extraLook = 0) {
    ControlDesign row = captionButton("选项按钮", FrameRole::OptionsButton, {left, 4, 44, 26});
    row.look = extraLook;
    return row;
}
constexpr ControlDesign minimizeButton(int left) {
    return captionButton("最小化按钮", FrameRole::MinimizeButton, {left, 4, 26, 20});
}
constexpr ControlDesign maximizeButton(int left, const char* name = "最大化按钮") {
    return captionButton(name, FrameRole::MaximizeButton, {left, 4, 26, 20});
}
constexpr ControlDesign closeButton(int left, const char* name = "关闭按钮") {
    return captionButton(name, FrameRole::CloseButton, {left, 4, 26, 20});
}

// The left, right and bottom edges of a window of that size: the side edges edgeHeight high from
// top 2, the bottom edge as wide as the title bar.
constexpr std::array<ControlDesign, 3> edges(QSize window, int edgeHeight, const char* bottomName) {
    return {{{.name = "leftpic", .rect = {0, 2, 2, edgeHeight}, .anchor = anchor::kFullHeight, .picture = "Left.gif",
              .role = FrameRole::LeftEdge},
             {.name = "rightpic", .rect = {window.width() - 2, 2, 2, edgeHeight},
              .anchor = anchor::kRight | anchor::kFullHeight, .picture = "Right.gif", .role = FrameRole::RightEdge},
             {.name = bottomName, .rect = {0, window.height() - 2, kTitleBar.rect.width(), 2},
              .anchor = anchor::kBottom | anchor::kWidth, .picture = "Foot.gif", .role = FrameRole::BottomEdge}}};
}

// Text advertisement N (1 to 4), hidden until the server shows it.
inline constexpr std::string_view kTextAdvertisementNames[] = {"文字广告1", "文字广告2", "文字广告3", "文字广告4"};
constexpr ControlDesign textAdvertisement(int n) {
    return {.name = kTextAdvertisementNames[n - 1].data(), .parent = "toppic", .kind = ControlKind::Label,
            .rect = {464, 4, 360, 24}, .colour = rgb(palette::kAdvertText), .caption = "透明标签", .look = look::kLink | look::kHidden,
            .role = FrameRole::TextAdvertisement};
}
// The N of a text advertisement's design name; 0 for another name.
constexpr int textAdvertisementNumber(std::string_view name) {
    for (int n = 1; n <= 4; ++n)
        if (kTextAdvertisementNames[n - 1] == name) return n;
    return 0;
}

// The sizable windows' browsers: below the title bar, over the whole client height in full screen.
inline constexpr int kBrowserTop = 28;
inline constexpr QRect kBrowserArea{0, kBrowserTop, kSizableWindow.width(), kSizableWindow.height() - kBrowserTop};
inline constexpr ControlDesign kBrowserRow{.rect = kBrowserArea, .anchor = anchor::kWidth | anchor::kFullHeight};

// The full-screen layout's rows, the main window's frame.
inline constexpr ControlDesign kOptions = optionsButton(847);
inline constexpr ControlDesign kMinimize = minimizeButton(892);
inline constexpr ControlDesign kMaximize = maximizeButton(922);
inline constexpr ControlDesign kClose = closeButton(950);
inline constexpr std::array kSizableEdges = edges(kSizableWindow, 620, "图片框1");

}  // namespace veloro::frame
