#pragma once
// What every window receives from the app: the stores, the server, the system services,
// the run's shared values and the registry of open windows.

#include <string>

#include "app/runstate.h"
#include "core/configstore.h"
#include "core/serverpages.h"

namespace veloro {

class SystemServices;
class WindowRegistry;

struct AppContext {
    std::string programFolder;
    std::string executableName;
    std::string websiteAddress;
    ConfigStore& config;
    ServerPages& server;
    SystemServices& system;
    RunState& state;
    WindowRegistry& windows;

    // A file of the program folder, from a path relative to it ("Skins/Default/Top.jpg").
    std::string file(const std::string& relative) const { return programFolder + "/" + relative; }
};

}  // namespace veloro
