#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nh {

class Engine;

struct BuildEntry {
  std::string name;  // scene name, as the game loads it ("Level_Selection School")
  std::string file;  // file under assets/scenes/
};

// The build list and scene loading as behaviours see them. A load takes effect after the current
// step (the rest of the step still runs); the old scene's behaviours, delayed calls and sequences
// end with it. Loading a name that is not in the build list only logs an error.
class SceneManager {
 public:
  explicit SceneManager(Engine& engine) : engine_(engine) {}

  void setBuildList(std::vector<BuildEntry> list) { build_ = std::move(list); }
  // Reads assets/scenes/build.json: {"scenes": [{"name": ..., "file": ...}, ...]}.
  bool loadBuildList(const std::string& scenesDir, std::string& error);
  const std::vector<BuildEntry>& buildList() const { return build_; }
  int buildIndexOf(std::string_view name) const;  // -1 when absent

  void load(std::string_view name);
  void load(int buildIndex);
  int activeBuildIndex() const;
  std::string activeName() const;

  const std::string& scenesDir() const { return dir_; }
  void setScenesDir(std::string dir) { dir_ = std::move(dir); }
  // The build list file as messages name it (the real folder, which NIGHTHAUL_ASSETS may move).
  std::string buildListPath() const;

 private:
  Engine& engine_;
  std::vector<BuildEntry> build_;
  std::string dir_;
};

}  // namespace nh
