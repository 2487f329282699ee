#pragma once
// The markers in Config.ini through which the windows learn about each other: whether a window
// of a kind is open, and which layout a window has. Each is "1" or "2" as the windows write it;
// any other text (also "01" or " 1") is neither, and the procedures that read it then do
// nothing. The file format is the windows' own; nothing is cached.

#include <string_view>

#include "core/configstore.h"

namespace veloro {

enum class Marker {
    AppWindows,          // "2": a new window of the main browser closes the application window first
    PlayerWindows,       // "2" while a player window is open: a column press closes it
    PlayerOpen,          // "2" while a player window is open: a new window replaces it
    AppOpen,             // "2": a column press closes the application window and opens a new one
    Maximize,            // "2": the main window in the full-screen layout
    AppMaximize,         // "2": the second application window in the full-screen layout
    AppCentreMaximize,   // "2": the application window in the full-screen layout
    DisplayAdvertising,  // "2" while the backdrop window is open
};

enum class MarkerValue { One, Two, Neither };

class WindowMarkers {
public:
    explicit WindowMarkers(const ConfigStore& config) : config_(config) {}

    static std::string_view key(Marker marker);

    MarkerValue read(Marker marker) const;
    // Stores "1" or "2"; Neither stores nothing.
    void write(Marker marker, MarkerValue value) const;
    // Every start sets the window and layout markers to "1" (not DisplayAdvertising), in one write.
    void resetAtStart() const;

private:
    const ConfigStore& config_;
};

}  // namespace veloro
