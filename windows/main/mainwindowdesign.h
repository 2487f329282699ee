#pragma once
// The main window's design: the browsers below the title bar, which carries the program name,
// the five columns, text advertisement 1 and the caption buttons of the sizable windows' frame.

#include "windows/common/framedesign.h"

namespace veloro {

namespace main_design {

constexpr ControlDesign column(const char* name, QRect rect, const char* caption, int colour) {
    return {.name = name, .parent = "toppic", .kind = ControlKind::Label, .rect = rect, .colour = colour, .caption = caption};
}

inline constexpr std::array kOwnRows{
    ControlDesign{.name = "WebBrowser1", .kind = ControlKind::Browser, .rect = frame::kBrowserArea,
                  .look = look::kStartsAtOnce},
    // Out of sight until the start-up decides: the loading page, or the design look.
    ControlDesign{.name = "WebBrowser2", .kind = ControlKind::Browser, .rect = {296, 8, 100, 100},
                  .look = look::kHidden | look::kStartsAtOnce},
    ControlDesign{.name = "状态条1", .kind = ControlKind::StatusBar, .rect = {0, 574, 405, 20}, .look = look::kHidden},
};
inline constexpr std::array kTitleRows{
    frame::titleLabel("软件名称标签", 60, nullptr),
    column("栏目1标签", {103, 8, 60, 16}, "影视片库", rgb(palette::kGreen)),
    column("栏目2标签", {173, 8, 60, 16}, "电视直播", rgb(palette::kWhite)),
    column("栏目3标签", {243, 8, 60, 16}, "应用中心", rgb(palette::kWhite)),
    column("栏目4标签", {313, 8, 60, 16}, "玩玩游戏", rgb(palette::kWhite)),
    column("栏目5标签", {383, 4, 60, 24}, "官方推荐", frame::kGrey),
    frame::textAdvertisement(1),
    frame::kOptions,
    frame::kMinimize,
    frame::kMaximize,
    frame::kClose,
};
inline constexpr std::array kTimers{ControlDesign{.name = "背投时钟", .kind = ControlKind::Timer}};

inline constexpr std::array kRows = joinRows(kOwnRows, frame::kTitleBarRows, kTitleRows, frame::kSizableEdges, kTimers);

}  // namespace main_design

inline constexpr WindowDesign kMainWindowDesign{.size = frame::kSizableWindow, .controls = main_design::kRows};

}  // namespace veloro
