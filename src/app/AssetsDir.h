#pragma once

#include <filesystem>
#include <string>

namespace nh {

// Where the game's assets folder is, found at run time so no build path is baked in:
//   1. NIGHTHAUL_ASSETS, when set and not empty (used as given);
//   2. <prefix>/share/nighthaul/assets for an installed <prefix>/bin/nighthaul;
//   3. the nearest "assets" folder holding scenes/build.json in the executable's folder or one of
//      its parents (a build tree such as build/debug/nighthaul).
// Empty when none is found.
std::filesystem::path findAssetsDir(const std::filesystem::path& executable);

// The running executable's own path (from /proc/self/exe, else `argv0` as given).
std::filesystem::path runningExecutable(const char* argv0);

}  // namespace nh
