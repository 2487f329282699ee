#include "windows/settings/applysettings.h"

#include <string>

#include "platform/system/systemservices.h"

namespace veloro {

void ApplySettings(AppContext& ctx, const SettingsChoices& choices) {
    const std::string language = ctx.config.read("Language");
    // The entry is registered or removed at every run, changed or not: it follows the box.
    const std::string program = ctx.file(ctx.executableName);
    if (choices.autoStart) {
        ctx.config.write("Start", "1");
        ctx.system.registerAutostart(ctx.executableName, program);
    } else {
        ctx.config.write("Start", "0");
        ctx.system.removeAutostart(ctx.executableName);
    }
    ctx.config.write("Tray", choices.closeToTray ? "1" : "2");
    for (size_t i = 0; i < choices.renderers.size(); ++i)
        if (choices.renderers[i]) ctx.config.write("Rendering", std::to_string(i + 1));
    ctx.system.setScreenSaver(!choices.screenSaverOff);
    ctx.config.write("Screen", choices.screenSaverOff ? "1" : "0");

    if (language == ctx.state.OpeningLanguage) return;
    // Every window comes up in the new language only in a new run; this one ends at once,
    // without its exit steps and without closing the dialog.
    ctx.system.startProgram(program);
    ctx.system.endProcess();
}

}  // namespace veloro
