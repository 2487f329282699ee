#include "core/windowmarkers.h"

#include <array>

namespace veloro {
namespace {

// In the order the start writes them; the backdrop's marker, which it leaves alone, comes last.
constexpr std::array<std::string_view, 8> kKeys = {
    "APPWindows", "PlayerWindows", "PlayerOpen", "APPOpen", "Maximize", "APPMaximize", "APPCenterMaximize",
    "Display advertising",
};
constexpr size_t kLayoutKeys = 4;  // where the layout markers start

// 1 or 2 for a marker that holds exactly that digit, 0 for any other text.
int digitOf(const std::string& text) { return text == "1" ? 1 : text == "2" ? 2 : 0; }

}  // namespace

std::string_view WindowMarkers::key(WindowMarker marker) {
    return marker == WindowMarker::DisplayAdvertising ? kKeys.back() : kKeys[static_cast<size_t>(marker)];
}

std::string_view WindowMarkers::key(LayoutMarker marker) { return kKeys[kLayoutKeys + static_cast<size_t>(marker)]; }

WindowState WindowMarkers::read(WindowMarker marker) const {
    switch (digitOf(config_.read(key(marker)))) {
        case 1: return WindowState::Closed;
        case 2: return WindowState::Open;
        default: return WindowState::Neither;
    }
}

Layout WindowMarkers::read(LayoutMarker marker) const {
    switch (digitOf(config_.read(key(marker)))) {
        case 1: return Layout::Restored;
        case 2: return Layout::FullScreen;
        default: return Layout::Neither;
    }
}

void WindowMarkers::write(WindowMarker marker, WindowState state) const {
    if (state != WindowState::Neither) config_.write(key(marker), state == WindowState::Open ? "2" : "1");
}

void WindowMarkers::write(LayoutMarker marker, Layout layout) const {
    if (layout != Layout::Neither) config_.write(key(marker), layout == Layout::FullScreen ? "2" : "1");
}

void WindowMarkers::resetAtStart() const { config_.writeAll(std::span(kKeys).first(kKeys.size() - 1), "1"); }

}  // namespace veloro
