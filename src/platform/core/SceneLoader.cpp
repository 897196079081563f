#include "platform/core/SceneLoader.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Engine.h"

namespace nh {

namespace {

struct PendingFields {
  Component* component;
  const nlohmann::json* desc;
  std::string objectPath;
};

class StagedResolver : public RefResolver {
 public:
  explicit StagedResolver(Scene& scene) : scene_(scene) {}
  SceneObject* findObject(std::string_view path) override { return scene_.find(path); }
  SceneObject* owner() override { return owner_; }
  void setOwner(SceneObject* o) { owner_ = o; }

 private:
  Scene& scene_;
  SceneObject* owner_ = nullptr;
};

class Builder {
 public:
  Builder(Engine& engine, std::string file) : engine_(engine), file_(std::move(file)) {}

  std::vector<std::string> errors;
  std::vector<PendingFields> pending;

  void error(const std::string& where, const std::string& what) {
    errors.push_back(file_ + ": " + where + ": " + what);
  }

  std::unique_ptr<SceneObject> buildObject(const nlohmann::json& desc,
                                           const std::string& parentPath, int depth) {
    if (!desc.is_object()) {
      error(parentPath.empty() ? "/" : parentPath, "an object must be a JSON object");
      return nullptr;
    }
    if (!desc.contains("name") || !desc["name"].is_string() ||
        desc["name"].get<std::string>().empty()) {
      error(parentPath.empty() ? "/" : parentPath, "every object needs a non-empty \"name\"");
      return nullptr;
    }
    std::string name = desc["name"].get<std::string>();
    if (name.find('/') != std::string::npos || name.find('#') != std::string::npos) {
      error(parentPath + "/" + name, "object names may not contain / or #");
      return nullptr;
    }
    const std::string path = parentPath + "/" + name;
    if (depth > SceneLoader::kMaxDepth) {
      error(path, "objects are nested deeper than " + std::to_string(SceneLoader::kMaxDepth));
      return nullptr;
    }
    auto obj = std::make_unique<SceneObject>(engine_, name);
    for (const auto& [key, value] : desc.items()) {
      if (key == "name") continue;
      if (key == "tag") {
        if (!value.is_string())
          error(path, "\"tag\" must be a string");
        else
          obj->setTag(value.get<std::string>());
      } else if (key == "active") {
        if (!value.is_boolean())
          error(path, "\"active\" must be true or false");
        else
          obj->setActive(value.get<bool>());
      } else if (key == "position" || key == "rotation" || key == "scale") {
        float v[3];
        if (auto e = readFloats(value, v, 3); !e.empty()) {
          error(path, "\"" + key + "\": " + e);
        } else if (key == "position") {
          obj->setLocalPosition({v[0], v[1], v[2]});
        } else if (key == "rotation") {
          obj->setLocalRotation(Quat::fromEuler(v[0], v[1], v[2]));
        } else {
          obj->setLocalScale({v[0], v[1], v[2]});
        }
      } else if (key == "components") {
        if (!value.is_array()) {
          error(path, "\"components\" must be an array");
          continue;
        }
        for (const auto& c : value) buildComponent(*obj, c, path);
      } else if (key == "children") {
        if (!value.is_array()) {
          error(path, "\"children\" must be an array");
          continue;
        }
        for (const auto& c : value) {
          if (auto child = buildObject(c, path, depth + 1)) obj->addChild(std::move(child));
        }
      } else if (key == "comment") {
        // free text for whoever edits the file
      } else {
        error(path, "unknown key \"" + key +
                        "\" (an object has name, tag, active, position, rotation, scale, "
                        "components, children, comment)");
      }
    }
    return obj;
  }

  void buildComponent(SceneObject& obj, const nlohmann::json& desc, const std::string& path) {
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string()) {
      error(path, "every component needs a \"type\" naming its class");
      return;
    }
    const std::string type = desc["type"].get<std::string>();
    auto component = engine_.registry().create(type);
    if (!component) {
      error(path, "unknown class \"" + type + "\"");
      return;
    }
    Component* raw = obj.addComponent(std::move(component));
    if (desc.contains("enabled")) {
      if (!desc["enabled"].is_boolean()) {
        error(path, type + ".enabled: must be true or false");
      } else {
        raw->setEnabled(desc["enabled"].get<bool>());
      }
    }
    pending.push_back({raw, &desc, path});
  }

  void assignFields(StagedResolver& resolver) {
    for (const auto& p : pending) {
      resolver.setOwner(p.component->object());
      const ClassInfo& info = p.component->classInfo();
      for (const auto& [key, value] : p.desc->items()) {
        if (key == "type" || key == "enabled" || key == "comment") continue;
        const FieldInfo* f = info.field(key);
        if (!f) {
          error(p.objectPath, info.name + "." + key + ": unknown field of " + info.name);
          continue;
        }
        if (auto e = f->assign(*p.component, value, resolver); !e.empty()) {
          error(p.objectPath, info.name + "." + key + ": " + e);
        }
      }
      for (const auto& f : info.fields) {
        if (f.minSize > 0 && f.size(*p.component) < f.minSize) {
          error(p.objectPath, info.name + "." + f.name + ": needs at least " +
                                  std::to_string(f.minSize) + " elements, has " +
                                  std::to_string(f.size(*p.component)));
        }
      }
    }
  }

 private:
  Engine& engine_;
  std::string file_;
};

}  // namespace

SceneLoader::Result SceneLoader::loadFile(const std::string& path, const std::string& sceneName,
                                          int buildIndex) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Result r;
    r.errors.push_back(path + ": cannot be read");
    return r;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  return loadText(buffer.str(), path, sceneName, buildIndex);
}

SceneLoader::Result SceneLoader::loadText(std::string_view text, const std::string& fileLabel,
                                          const std::string& sceneName, int buildIndex) {
  Result result;
  auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) {
    result.errors.push_back(fileLabel + ": not valid JSON");
    return result;
  }
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    result.errors.push_back(fileLabel + ": expected {\"objects\": [...]}");
    return result;
  }
  // The format first: a newer file's other keys may mean what this loader cannot know.
  if (j.contains("format")) {
    const auto& f = j["format"];
    if (!f.is_number_integer() || f.get<long long>() < 1) {
      result.errors.push_back(fileLabel + ": \"format\" must be a whole number from 1");
      return result;
    }
    if (f.get<long long>() > kFormatVersion) {
      result.errors.push_back(fileLabel + ": scene format " + std::to_string(f.get<long long>()) +
                              " is newer than this game reads (up to format " +
                              std::to_string(kFormatVersion) + "); update the game");
      return result;
    }
  }
  for (const auto& [key, value] : j.items()) {
    if (key == "scene") {
      if (!value.is_string()) result.errors.push_back(fileLabel + ": \"scene\" must be a string");
    } else if (key != "objects" && key != "comment" && key != "format") {
      result.errors.push_back(fileLabel + ": unknown top-level key \"" + key +
                              "\" (a scene file has scene, comment, objects)");
    }
  }
  auto scene = engine_.makeScene(sceneName, buildIndex);
  Builder builder(engine_, fileLabel);
  for (const auto& desc : j["objects"]) {
    if (auto root = builder.buildObject(desc, "", 1)) scene->addRoot(std::move(root));
  }
  StagedResolver resolver(*scene);
  builder.assignFields(resolver);
  result.errors.insert(result.errors.end(), builder.errors.begin(), builder.errors.end());
  if (result.errors.empty()) result.scene = std::move(scene);
  return result;
}

}  // namespace nh
