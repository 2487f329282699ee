#pragma once
// The designs of the dialog's two pages, Settings and About: the frame they share (close button,
// tabs on the left, Confirm, Cancel and Apply at the bottom, drawn frame strips) and each page's
// own controls. The texts are the design's, kept when Language holds none of the codes.

#include "windows/common/windowdesign.h"

namespace veloro {

namespace dialog_design {

inline constexpr QSize kSize{552, 352};

constexpr ControlDesign button(const char* name, QRect rect) {
    return {.name = name, .kind = ControlKind::PictureButton, .rect = rect, .look = look::kPointingHand};
}
constexpr ControlDesign strip(const char* name, QRect rect, DrawnEdge edge) {
    return {.name = name, .rect = rect, .look = look::kMovesWindow, .edge = edge};
}
// A white label in the default font.
constexpr ControlDesign label(const char* name, QRect rect, const char* caption, int colour = rgb(palette::kWhite)) {
    return {.name = name, .kind = ControlKind::Label, .rect = rect, .colour = colour, .caption = caption};
}
constexpr ControlDesign checkBox(const char* name, QRect rect) {
    return {.name = name, .kind = ControlKind::CheckBox, .rect = rect};
}

inline constexpr std::array kFrameRows{
    ControlDesign{.name = "关闭按钮", .kind = ControlKind::PictureButton, .rect = {520, 8, 26, 20},
                  .picture = "CloseA.gif", .mouseOverPicture = "CloseB.gif", .look = look::kPointingHand},
    button("选项按钮", {10, 36, 102, 36}),
    button("关于按钮", {10, 73, 102, 36}),
    button("图形按钮1", {186, 300, 81, 27}),
    button("图形按钮2", {291, 300, 81, 27}),
    button("图形按钮3", {398, 300, 81, 27}),
    strip("图片框4", {0, 0, 552, 2}, DrawnEdge::Top),
    strip("图片框3", {0, 350, 552, 2}, DrawnEdge::Bottom),
    strip("图片框1", {0, 0, 2, 352}, DrawnEdge::Left),
    strip("图片框2", {550, 0, 2, 352}, DrawnEdge::Right),
};

// In the design's order, so that the controls overlap as designed.
inline constexpr std::array kSettingsRows = joinRows(kFrameRows, std::array{
    label("透明标签1", {160, 53, 72, 16}, "开机启动"),
    checkBox("开机启动", {248, 53, 13, 13}),
    label("透明标签2", {272, 48, 240, 24}, "开机启动本程序"),
    label("透明标签3", {160, 77, 72, 16}, "软件语言"),
    checkBox("简体", {248, 78, 13, 13}),
    label("透明标签4", {272, 73, 56, 24}, "中文简体"),
    checkBox("繁体", {342, 78, 13, 13}),
    label("取消置顶标签", {368, 73, 47, 24}, "中文繁體"),
    checkBox("英语", {437, 78, 13, 13}),
    label("取消置顶标签1", {465, 73, 47, 24}, "English"),
    label("透明标签5", {160, 118, 72, 16}, "渲染模式"),
    checkBox("模式1", {248, 120, 13, 13}),
    label("透明标签6", {272, 115, 64, 24}, "VMR9(窗口)"),
    checkBox("模式2", {342, 120, 13, 13}),
    label("透明标签7", {369, 115, 71, 24}, "VMR9(无窗口)"),
    checkBox("模式3", {452, 120, 13, 13}),
    label("透明标签8", {479, 115, 56, 24}, "EVR"),
    label("透明标签9", {160, 138, 368, 24}, "选择合适的渲染器，能有效提升视频画质，重启本软件后生效", rgb(palette::kHintGreen)),
    label("透明标签10", {160, 161, 328, 24}, "WindowsXP系统，推荐使用VMR9"),
    label("透明标签11", {160, 184, 352, 24}, "WindowsVista/7/8系统，推荐使用VMR9"),
    label("屏幕保护", {160, 225, 80, 16}, "屏幕保护"),
    checkBox("屏保选择", {248, 225, 13, 13}),
    label("透明标签14", {272, 220, 232, 24}, "播放时禁用屏幕保护（仅对XP有效）"),
    label("透明标签12", {160, 248, 80, 16}, "托盘设置"),
    checkBox("始终置顶4", {248, 250, 13, 13}),
    label("透明标签13", {272, 245, 232, 24}, "勾选是否托盘关闭程序"),
});

inline constexpr std::array kAboutRows = joinRows(kFrameRows, std::array{
    ControlDesign{.name = "名称", .kind = ControlKind::Label, .rect = {160, 35, 256, 40}, .colour = rgb(palette::kWhite),
                  .caption = "Veloro网络影音系列", .fontPixels = 32},
    ControlDesign{.name = "LOGO", .rect = {424, 40, 80, 80}},
    label("版本", {160, 89, 264, 40}, "主程序版本：1.1.1303.8"),
    label("版本3", {160, 116, 264, 40}, "软件升级程序版本：1.0.1301.20"),
    ControlDesign{.name = "透明标签1", .kind = ControlKind::Label, .rect = {160, 160, 352, 64}, .colour = rgb(palette::kWhite),
                  .caption = "本软件所使用的模块与组件，其版权归各自的作者所有；本软件集成的两款其他公司的播放程序，"
                             "其专利与商标归各自的公司所有。在此向他们一并致谢！",
                  .look = look::kWordWrap},
    label("版本5", {160, 229, 328, 20}, "版权所有 © Veloro网络影音系列 保留所有权利"),
    // The two links: contact support, and the web site, whose address follows the caption.
    ControlDesign{.name = "版本1", .kind = ControlKind::Label, .rect = {434, 249, 95, 32}, .colour = rgb(palette::kWhite),
                  .caption = "影片版权协调通道", .look = look::kLink},
    ControlDesign{.name = "版本7", .kind = ControlKind::Label, .rect = {160, 257, 240, 16}, .colour = rgb(palette::kWhite),
                  .caption = "欢迎访问软件官网 ", .look = look::kLink},
});

}  // namespace dialog_design

inline constexpr WindowDesign kSettingsWindowDesign{.size = dialog_design::kSize, .title = "Veloro网络影音系列设置窗口",
                                                    .background = "BackgroundA.gif",
                                                    .controls = dialog_design::kSettingsRows};
inline constexpr WindowDesign kAboutWindowDesign{.size = dialog_design::kSize, .title = "Veloro网络影音系列关于窗口",
                                                 .background = "BackgroundA.gif", .controls = dialog_design::kAboutRows};

}  // namespace veloro
