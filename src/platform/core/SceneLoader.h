#pragma once

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Scene.h"

namespace nh {

class Engine;

// Builds a scene from its JSON file (format: docs/scene-format.md). Everything is checked before
// the scene may start: unknown classes and fields, references that do not resolve or are of the
// wrong kind, and arrays shorter than their class declares. Any error gives no scene at all.
class SceneLoader {
 public:
  struct Result {
    std::unique_ptr<Scene> scene;     // null when there were errors
    std::vector<std::string> errors;  // one line each: "file: /Object/Path: Class.field: what"
  };

  explicit SceneLoader(Engine& engine) : engine_(engine) {}

  // Scene files already parsed, by path. A tool that loads the same files in many fresh engines
  // shares one, so each file is read and parsed once; edits after the first read are not seen.
  using ParsedFiles = std::map<std::string, std::shared_ptr<const nlohmann::json>>;
  void shareParsedFiles(std::shared_ptr<ParsedFiles> files) { parsed_ = std::move(files); }

  // The folder of prefab files ("Truck" is PREFABS/Truck.json). loadFile uses the scene file's
  // ../prefabs unless one was set; loadText has none unless set.
  void setPrefabsDir(std::string dir) { prefabsDir_ = std::move(dir); }

  Result loadFile(const std::string& path, const std::string& sceneName, int buildIndex);
  Result loadText(std::string_view text, const std::string& fileLabel, const std::string& sceneName,
                  int buildIndex);

  static constexpr int kMaxDepth = 64;  // nesting of objects; deeper files are refused
  // The scene format this loader reads (the "format" key; a file without one is format 1). A
  // file of a newer format is refused with an error that says so.
  static constexpr int kFormatVersion = 1;
  // Checks a file's "format" key: "" or the one error line's text (after "FILE: ").
  static std::string checkFormat(const nlohmann::json& file);

 private:
  Result build(const nlohmann::json& file, const std::string& fileLabel,
               const std::string& sceneName, int buildIndex);

  Engine& engine_;
  std::string prefabsDir_;
  std::shared_ptr<ParsedFiles> parsed_;
};

}  // namespace nh
