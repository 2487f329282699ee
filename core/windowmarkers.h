#pragma once
// The markers in Config.ini through which the windows learn about each other: whether a window
// of a kind is open, and which layout a window has. Each is stored as "1" or "2"; any other text
// (also "01" or " 1") is neither, and the procedures that read it then do nothing. The file
// format is the windows' own; nothing is cached.

#include <string_view>

#include "core/configstore.h"

namespace veloro {

// Whether a window of a kind is open: "1" closed, "2" open.
enum class WindowMarker {
    AppWindows,          // open: a new window of the main browser closes the application window first
    PlayerWindows,       // open while a player window is open: a column press closes it
    PlayerOpen,          // open while a player window is open: a new window replaces it
    AppOpen,             // open: a column press closes the application window and opens a new one
    DisplayAdvertising,  // open while the backdrop window is open
};
enum class WindowState { Closed, Open, Neither };

// The layout of a sizable window: "1" restored, "2" over the whole screen.
enum class LayoutMarker {
    Maximize,           // the main window
    AppMaximize,        // the second application window
    AppCentreMaximize,  // the application window
};
enum class Layout { Restored, FullScreen, Neither };

class WindowMarkers {
public:
    explicit WindowMarkers(const ConfigStore& config) : config_(config) {}

    static std::string_view key(WindowMarker marker);
    static std::string_view key(LayoutMarker marker);

    WindowState read(WindowMarker marker) const;
    Layout read(LayoutMarker marker) const;
    // Neither stores nothing.
    void write(WindowMarker marker, WindowState state) const;
    void write(LayoutMarker marker, Layout layout) const;
    // Every start records every window but the backdrop as closed and every layout as restored,
    // in one write.
    void resetAtStart() const;

private:
    const ConfigStore& config_;
};

}  // namespace veloro
