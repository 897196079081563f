/*
 * Finds the assets folder from an environment override, the installed layout or the executable's
 * parent folders, in that order.
 */
#include "app/AssetsDir.h"

#include <cstdlib>
#include <system_error>

namespace nh {

namespace fs = std::filesystem;

namespace {
bool holdsScenes(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "scenes" / "build.json", ec);
}
}  // namespace

fs::path findAssetsDir(const fs::path& executable) {
  // The override is returned unchecked, even if it holds no scenes/build.json.
  if (const char* env = std::getenv("NIGHTHAUL_ASSETS"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::weakly_canonical(executable, ec);
  if (ec) exe = executable;
  const fs::path bin = exe.parent_path();
  if (fs::path installed = bin.parent_path() / "share" / "nighthaul" / "assets";
      holdsScenes(installed)) {
    return installed;
  }
  // For /a/build/app this tries /a/build/assets, /a/assets, then /assets.
  for (fs::path dir = bin; !dir.empty(); dir = dir.parent_path()) {
    if (holdsScenes(dir / "assets")) return dir / "assets";
    // The root is its own parent, so without this stop the loop would never end.
    if (dir == dir.root_path()) break;
  }
  return {};
}

fs::path runningExecutable(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self;
  return argv0 ? fs::path(argv0) : fs::path();
}

}  // namespace nh
