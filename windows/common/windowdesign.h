#pragma once
// A window written down as data: its size and title, and its controls in the order they are
// made (which is their stacking order, bottom first, and the Tab order). One table per window;
// the builder makes the controls from it, and a layout change moves its anchored rows.

#include <QRect>
#include <QSize>
#include <algorithm>
#include <array>
#include <span>

#include "palette.h"

namespace veloro {

enum class ControlKind { PictureBox, PictureButton, Label, CheckBox, Browser, HtmlView, StatusBar, Timer };

// How a control follows the client area in the full-screen layout; restored, every control is at
// its design rectangle.
namespace anchor {
inline constexpr unsigned kRight = 1;       // keeps its distance from the right end
inline constexpr unsigned kBottom = 2;      // keeps its distance from the bottom
inline constexpr unsigned kWidth = 4;       // stretches as the client area widens
inline constexpr unsigned kFullHeight = 8;  // takes the whole client height, from its own top
}  // namespace anchor

namespace look {
inline constexpr unsigned kHidden = 1;        // hidden after creation
inline constexpr unsigned kMovesWindow = 2;   // a press and drag on it moves the window
inline constexpr unsigned kPointingHand = 4;  // the pointing-hand cursor
inline constexpr unsigned kPressedAsLink = 8;  // a label that takes presses, a link to screen readers
inline constexpr unsigned kLink = kPressedAsLink | kPointingHand;
inline constexpr unsigned kWordWrap = 16;     // a label that wraps, from its top left
// A browser whose page and renderer start once the window has drawn its first frame (the first
// browser starts the engine, which would hold the frame back), in the background while the server
// is asked; what it is told to load until then waits for it.
inline constexpr unsigned kStartsAtOnce = 32;
// A control that only shows a picture (one covered by another): out of the Tab order and the
// accessibility tree.
inline constexpr unsigned kLeftOut = 64;
}  // namespace look

// The parts of a skinned window's frame, which the frame's procedures reach by what they are.
enum class FrameRole {
    None, TitleBar, Logo, LeftEdge, RightEdge, BottomEdge, OptionsButton, MinimizeButton, MaximizeButton, CloseButton,
    TextAdvertisement
};

// A strip of the dialog's frame, drawn in code: the edge of the window it lies on.
enum class DrawnEdge { None, Top, Bottom, Left, Right };

inline constexpr int kNoColour = -1;
// A colour of the skin's palette as a label's text colour.
constexpr int rgb(const palette::Colour& c) { return c.red << 16 | c.green << 8 | c.blue; }

struct ControlDesign {
    const char* name = "";    // the design name, the control's object name
    const char* parent = "";  // the design name of the parent; empty for the window itself
    ControlKind kind = ControlKind::PictureBox;
    QRect rect{};
    unsigned anchor = 0;
    // Skin pictures: a picture box's picture; a button's normal and mouse-over pictures.
    const char* picture = nullptr;
    const char* mouseOverPicture = nullptr;
    int colour = kNoColour;  // a label's text colour, 0xRRGGBB
    const char* caption = nullptr;
    unsigned look = 0;
    FrameRole role = FrameRole::None;
    int fontPixels = 0;  // a label's font size in pixels, weight normal; 0 for the default font
    DrawnEdge edge = DrawnEdge::None;
};

struct WindowDesign {
    QSize size;
    const char* title = "";
    bool hidden = false;  // the window stays hidden after creation
    const char* background = nullptr;  // a skin picture drawn over the whole window
    bool popUp = false;  // above the other windows, with no taskbar entry of its own
    std::span<const ControlDesign> controls;
};

// Where a control of a window designed at designSize sits in the full-screen layout of a client
// area of the given size.
constexpr QRect fullScreenRect(const ControlDesign& c, QSize designSize, QSize client) {
    const QRect r = c.rect;
    const int left = (c.anchor & anchor::kRight) ? client.width() - (designSize.width() - r.x()) : r.x();
    const int top = (c.anchor & anchor::kBottom) ? client.height() - (designSize.height() - r.y()) : r.y();
    const int width = (c.anchor & anchor::kWidth) ? r.width() + client.width() - designSize.width() : r.width();
    const int height = (c.anchor & anchor::kFullHeight) ? client.height() : r.height();
    return {left, top, width, height};
}

// The rows of a window's table, from the parts that windows share and its own.
template <size_t... N>
constexpr std::array<ControlDesign, (N + ...)> joinRows(const std::array<ControlDesign, N>&... parts) {
    std::array<ControlDesign, (N + ...)> rows{};
    auto at = rows.begin();
    ((at = std::copy(parts.begin(), parts.end(), at)), ...);
    return rows;
}

}  // namespace veloro
