#pragma once
// The program's version, set from the project version by the build.

#include <string_view>

#include "versionnumber.h"

namespace veloro {

inline constexpr std::string_view kVersion = VELORO_VERSION;
// How the program's own fetches name themselves to the server.
inline constexpr std::string_view kUserAgent = "Veloro/" VELORO_VERSION " (Linux)";

}  // namespace veloro
