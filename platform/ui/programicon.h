#pragma once
// The program's icon on every window it opens (_NET_WM_ICON on X11, which task bars and Alt+Tab
// show) and the launcher it belongs to.

#include <string>

namespace veloro {

// The installed icon theme's "veloro" icon, or the program folder's tray icon where no theme
// has it (a build folder, a copied folder). Call once the application object exists.
void setProgramIcon(const std::string& programFolder);

}  // namespace veloro
