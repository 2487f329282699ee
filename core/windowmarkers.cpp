#include "core/windowmarkers.h"

#include <array>

namespace veloro {
namespace {

constexpr std::array<std::string_view, 8> kKeys = {
    "APPWindows", "PlayerWindows", "PlayerOpen", "APPOpen", "Maximize", "APPMaximize", "APPCenterMaximize",
    "Display advertising",
};

}  // namespace

std::string_view WindowMarkers::key(Marker marker) { return kKeys[static_cast<size_t>(marker)]; }

MarkerValue WindowMarkers::read(Marker marker) const {
    const std::string text = config_.read(key(marker));
    if (text == "1") return MarkerValue::One;
    if (text == "2") return MarkerValue::Two;
    return MarkerValue::Neither;
}

void WindowMarkers::write(Marker marker, MarkerValue value) const {
    if (value != MarkerValue::Neither) config_.write(key(marker), value == MarkerValue::Two ? "2" : "1");
}

void WindowMarkers::resetAtStart() const {
    // Every marker before DisplayAdvertising, the last.
    config_.writeAll(std::span(kKeys).first(static_cast<size_t>(Marker::DisplayAdvertising)), "1");
}

}  // namespace veloro
