/*
 * Reads the build list, a JSON table giving each scene a name and a file, and turns load requests
 * by name or index into requests to the engine. An entry's position in the list is its build
 * index, so a name is looked up first and then treated as an index. A request that matches no
 * entry ends as a logged error.
 */
#include "platform/core/SceneManager.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/JsonText.h"

namespace nh {

bool SceneManager::loadBuildList(const std::string& scenesDir, std::string& error) {
  // Stored before any check, so buildListPath names this folder even when the read fails.
  dir_ = scenesDir;
  const std::string path = scenesDir + "/build.json";
  if (!std::ifstream(path)) {
    error = path + ": cannot be read; it lists the scenes of the build";
    return false;
  }
  nlohmann::json j;
  if (std::string e = readJsonFile(path, j); !e.empty()) {
    error = path + ": " + e;
    return false;
  }
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    error = path + ": expected {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}";
    return false;
  }
  // Entries gather in a local list, so a bad one leaves the previous build_ as it was.
  std::vector<BuildEntry> list;
  for (const auto& e : j["scenes"]) {
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
        !e["file"].is_string()) {
      error = path + ": every entry needs a \"name\" and a \"file\" string";
      return false;
    }
    std::string file = e["file"].get<std::string>();
    // Two dots are refused anywhere in the name, so "a..b.json" fails as well as "../a.json".
    if (file.find("..") != std::string::npos || file.find('/') != std::string::npos) {
      error = path + ": scene file \"" + file + "\" must be a plain file name in " + scenesDir;
      return false;
    }
    list.push_back({e["name"].get<std::string>(), std::move(file)});
  }
  build_ = std::move(list);
  return true;
}

std::string SceneManager::buildListPath() const {
  return dir_.empty() ? std::string("assets/scenes/build.json") : dir_ + "/build.json";
}

// When two entries share a name the first wins, since loadBuildList accepts duplicates.
int SceneManager::buildIndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < build_.size(); ++i) {
    if (build_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void SceneManager::load(std::string_view name) {
  int index = buildIndexOf(name);
  if (index < 0) {
    engine_.events().error("scene \"" + std::string(name) +
                           "\" is not in the build list; add it to " + buildListPath());
    return;
  }
  engine_.requestLoad(index);
}

void SceneManager::load(int buildIndex) {
  // With three entries, 0 to 2 pass; -1 and 3 are logged and nothing is requested.
  if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= build_.size()) {
    engine_.events().error("scene index " + std::to_string(buildIndex) +
                           " is not in the build list (" + buildListPath() + ")");
    return;
  }
  engine_.requestLoad(buildIndex);
}

int SceneManager::activeBuildIndex() const {
  return engine_.activeScene() ? engine_.activeScene()->buildIndex() : -1;
}

std::string SceneManager::activeName() const {
  return engine_.activeScene() ? engine_.activeScene()->name() : std::string();
}

}  // namespace nh
