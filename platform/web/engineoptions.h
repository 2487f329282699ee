#pragma once
// How the browser engine and its drawing are set up for this process. Runs before the
// application object exists; a choice the user has made in the environment is kept.

#include <QString>

namespace veloro {

void prepareBrowserEngine();

// Whether the device folder (/dev) holds a GPU's render node or an NVIDIA device: without
// one, OpenGL can only be Mesa's software rasterizer.
bool hasGraphicsDevice(const QString& deviceFolder);

}  // namespace veloro
