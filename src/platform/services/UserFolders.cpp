/*
 * Looks up the folder from the environment afresh at each call; nothing is cached here.
 */
#include "platform/services/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace nh {

std::filesystem::path xdgFolder(const char* variable, const std::filesystem::path& underHome) {
  const char* xdg = std::getenv(variable);
  if (xdg != nullptr && *xdg != '\0' && std::filesystem::path(xdg).is_absolute()) return xdg;
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    // getpwuid's record may be overwritten by a later lookup; the return below copies the folder
    // name into a path.
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || *home == '\0') return {};
  return std::filesystem::path(home) / underHome;
}

}  // namespace nh
