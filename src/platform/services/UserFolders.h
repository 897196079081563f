#pragma once

#include <filesystem>

namespace nh {

// The XDG base folder named by `variable` ("XDG_DATA_HOME", "XDG_CONFIG_HOME"), else
// `underHome` inside the user's home ($HOME, else the password database's entry). A relative
// value of the variable is ignored, as the XDG base directory rules say. Empty when no home
// can be found, so that callers' paths become relative rather than rooted somewhere unexpected.
std::filesystem::path xdgFolder(const char* variable, const std::filesystem::path& underHome);

}  // namespace nh
