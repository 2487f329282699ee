#pragma once
// How the browser engine and its drawing are set up for this process. Runs before the
// application object exists; a choice the user has made in the environment is kept.

#include <QString>

namespace veloro {

void prepareBrowserEngine();
// Once the application object exists: takes back what only its start needed, so that the
// programs the shell starts do not inherit it.
void releaseStartOptions();
// The part of it that every browser of the program needs to be safe, window tests included: the
// scheme of the program's own pages, and the engine without the File System Access pickers.
void prepareBrowserPages();

// Whether the device folder (/dev) holds a GPU's render node or an NVIDIA device: without
// one, OpenGL can only be Mesa's software rasterizer.
bool hasGraphicsDevice(const QString& deviceFolder);

}  // namespace veloro
