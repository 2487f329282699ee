#pragma once
// Turns the choices of the Settings window into stored settings and their effects on the
// desktop, and restarts the program when the language was changed while the window was open.

#include <array>

#include "windows/common/appcontext.h"

namespace veloro {

// The state of the Settings window's boxes when Apply or Confirm is pressed.
struct SettingsChoices {
    bool autoStart = false;                 // 开机启动
    bool closeToTray = false;               // 始终置顶4
    std::array<bool, 3> renderers{};        // 模式1, 模式2, 模式3
    bool screenSaverOff = false;            // 屏保选择
};

// After a change of language this does not return in the real program: the process ends.
void ApplySettings(AppContext& ctx, const SettingsChoices& choices);

}  // namespace veloro
