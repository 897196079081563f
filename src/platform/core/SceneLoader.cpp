/*
 * Turns scene JSON, from a file or from text, into a Scene, or into a list of errors and no scene.
 * Work goes in two passes: Builder first makes the objects and components, expanding prefab
 * instances on the way, and queues each component's JSON; once the roots are in the scene, the
 * queued fields are assigned, so a reference can name an object that comes later in the file.
 * Faults are collected and work goes on where it can, so one load reports many of them. The loader
 * may keep parsed files for reuse, while prefabs are cached for one build.
 */
#include "platform/core/SceneLoader.h"

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/JsonText.h"

namespace nh {

namespace {

// A component whose fields are still to be assigned. Both pointers are borrowed: `desc` points
// into the scene's JSON or into an expanded instance held by the Builder, so both of these must
// outlive assignFields. `objectPath` serves the error messages.
struct PendingFields {
  Component* component;
  const nlohmann::json* desc;
  std::string objectPath;
};

// Resolves object paths against the scene being built. It finds only what addRoot has already put
// there, so it is of use after the root loop in build, not during it.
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

// The name becomes a file name inside the prefabs folder, so separators and the dot names are
// refused to keep the path in that folder. The limit of 128 counts bytes, not characters.
bool validPrefabName(const std::string& n) {
  return !n.empty() && n.size() <= 128 && n.find('/') == std::string::npos &&
         n.find('\\') == std::string::npos && n != "." && n != "..";
}

// The object at `path` ("" the root, "A/B" its child A's child B) of a prefab's object.
nlohmann::json* findIn(nlohmann::json& root, std::string_view path) {
  nlohmann::json* o = &root;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (!o->contains("children") || !(*o)["children"].is_array()) return nullptr;
    nlohmann::json* next = nullptr;
    // Among children of the same name the first one is taken, so a later twin cannot be reached by
    // path.
    for (auto& c : (*o)["children"]) {
      if (c.is_object() && c.contains("name") && c["name"] == part) {
        next = &c;
        break;
      }
    }
    if (!next) return nullptr;
    o = next;
  }
  return o;
}

// Whether `o` or anything under it is a prefab instance (prefabs do not nest: a file that could
// name itself would never end).
bool holdsInstance(const nlohmann::json& o, int depth = 0) {
  // Past the depth limit the answer is false, which does not let a deeper instance through:
  // buildObject counts from at least 1 where this counts from 0, and it checks depth before it
  // looks at "prefab", so it refuses such an object first.
  if (!o.is_object() || depth > SceneLoader::kMaxDepth) return false;
  if (o.contains("prefab")) return true;
  if (!o.contains("children") || !o["children"].is_array()) return false;
  for (const auto& c : o["children"]) {
    if (holdsInstance(c, depth + 1)) return true;
  }
  return false;
}

// Bounds of the transform values a scene may give; the game's scenes stay far inside them (5.4 km
// from the origin, scales from 0.1 to 441). Beyond them the physics world loses its bodies (float
// precision gone, or a shape of zero or mirrored size) and drawing breaks down.
constexpr float kMaxCoordinate = 100000;  // metres, each axis of a local position
constexpr float kMaxAngle = 3600;         // degrees, each Euler angle (ten turns)
constexpr float kMaxScale = 10000;

// "" or what is wrong with the numbers `v` of transform key `key`.
std::string transformRangeFault(const std::string& key, const float* v) {
  // The tests are written as a negated "within bounds" because comparisons with NaN are false: NaN
  // fails them here, where a plain "greater than" test would let it pass. The upper bounds are
  // inclusive, so a scale of 10000 is accepted, while a scale of 0 is not.
  for (int i = 0; i < 3; ++i) {
    if (key == "position" && !(std::fabs(v[i]) <= kMaxCoordinate)) {
      return "each coordinate must be from -100000 to 100000 m";
    }
    if (key == "rotation" && !(std::fabs(v[i]) <= kMaxAngle)) {
      return "each angle must be from -3600 to 3600 degrees";
    }
    if (key == "scale" && !(v[i] > 0 && v[i] <= kMaxScale)) {
      return "each axis must be above 0 and at most 10000";
    }
  }
  return {};
}

// What is wrong with a prefab file's JSON as a prefab: "" or the fault.
std::string prefabFault(const nlohmann::json& j) {
  if (!j.is_object() || !j.contains("object") || !j["object"].is_object()) {
    return "expected {\"format\": 1, \"object\": {...}}";
  }
  if (auto f = SceneLoader::checkFormat(j); !f.empty()) return f;
  if (holdsInstance(j["object"])) return "a prefab cannot hold prefab instances";
  // With several unknown keys, `why` ends up naming the last one visited.
  std::string why;
  for (const auto& [key, value] : j.items()) {
    if (key != "format" && key != "object" && key != "comment") {
      why = "unknown top-level key \"" + key + "\" (a prefab file has format, comment, object)";
    }
  }
  return why;
}

// Builds the objects of one scene file. Call buildObject for each root, add the results to the
// scene, then call assignFields once. Keep the Builder alive until that is done, since queued
// fields can point into its expanded instances.
class Builder {
 public:
  Builder(Engine& engine, std::string file, std::string prefabsDir)
      : engine_(engine), file_(std::move(file)), prefabsDir_(std::move(prefabsDir)) {}

  std::vector<std::string> errors;
  std::vector<PendingFields> pending;

  void error(const std::string& where, const std::string& what) {
    errors.push_back(file_ + ": " + where + ": " + what);
  }

  // Builds one object and its subtree, or returns null after recording an error. Null comes only
  // from the checks up to the prefab step, before any component of the object exists. A later
  // fault is recorded and the object is still returned: dropping it there would destroy components
  // that `pending` already points to.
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
    // '/' separates the parts of object paths, and '#' splits path from class in override keys, so
    // a name holding either could not be addressed.
    if (name.find('/') != std::string::npos || name.find('#') != std::string::npos) {
      error(parentPath + "/" + name, "object names may not contain / or #");
      return nullptr;
    }
    const std::string path = parentPath + "/" + name;
    // Roots have depth 1, so kMaxDepth levels are allowed and the next one is refused.
    if (depth > SceneLoader::kMaxDepth) {
      error(path, "objects are nested deeper than " + std::to_string(SceneLoader::kMaxDepth));
      return nullptr;
    }
    if (desc.contains("prefab")) {
      // The expanded object has no "prefab" key: prefabFault refuses one in the file and
      // instantiate does not copy the instance's. The second call therefore passes this branch and
      // builds a plain object, at the same depth and under the same parent path.
      const nlohmann::json* expanded = instantiate(desc, path);
      return expanded ? buildObject(*expanded, parentPath, depth) : nullptr;
    }
    auto obj = std::make_unique<SceneObject>(engine_, name);
    // nlohmann::json keeps object keys sorted by default, so the steps run in key order and not in
    // file order: "active", then "children", then "components", and so on.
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
        // The setters sit at the end of the chain, so a value reaches the object only after it was
        // read as three numbers and passed the range check.
        float v[3];
        if (auto e = readFloats(value, v, 3); !e.empty()) {
          error(path, "\"" + key + "\": " + e);
        } else if (auto r = transformRangeFault(key, v); !r.empty()) {
          error(path, "\"" + key + "\": " + r);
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
          // A child that failed is left out and its siblings are still built, so their faults are
          // reported in the same load.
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

  // Creates the component and attaches it, but leaves its fields for assignFields, as they may
  // refer to objects not built yet. Only "enabled" is applied at once.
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

  // Second pass over the queued components. For each one it assigns the given fields, then checks
  // minimum sizes, then runs the class's own check. References resolve through the scene, so the
  // roots must have been added before.
  void assignFields(StagedResolver& resolver) {
    for (const auto& p : pending) {
      const std::size_t faultsBefore = errors.size();
      // The resolver is shared by all components, so the owner has to be set before the fields of
      // each one are assigned.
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
      // This goes over the fields of the class, not the keys of the JSON, so a list the file
      // leaves out is checked too. With minSize 2 and one element it reports "needs at least 2
      // elements, has 1".
      for (const auto& f : info.fields) {
        if (f.minSize > 0 && f.size(*p.component) < f.minSize) {
          error(p.objectPath, info.name + "." + f.name + ": needs at least " +
                                  std::to_string(f.minSize) + " elements, has " +
                                  std::to_string(f.size(*p.component)));
        }
      }
      // Values are checked against each other only once each has its form: a count that does
      // not agree with a list that failed to read says nothing new.
      if (info.check && errors.size() == faultsBefore) {
        info.check(*p.component, [&](const std::string& field, const std::string& what) {
          error(p.objectPath, info.name + (field.empty() ? "" : "." + field) + ": " + what);
        });
      }
    }
  }

 private:
  // A prefab instance made whole: the prefab's object with the instance's name, tag, active flag
  // and transform, and its field overrides. The result lives as long as the builder (pending
  // fields point into it). Null after an error.
  const nlohmann::json* instantiate(const nlohmann::json& desc, const std::string& path) {
    const auto& ref = desc["prefab"];
    if (!ref.is_string() || !validPrefabName(ref.get<std::string>())) {
      error(path, "\"prefab\" must name a file of the prefabs folder (no / or ..)");
      return nullptr;
    }
    const std::string name = ref.get<std::string>();
    const nlohmann::json* prefab = loadPrefab(name, path);
    if (!prefab) return nullptr;
    // A copy, because the cached prefab serves further instances and must not carry this one's
    // changes.
    nlohmann::json object = (*prefab)["object"];
    bool ok = true;
    // Keys come sorted here too, so "children" and "components" are appended before "overrides" is
    // applied. An override can therefore reach what the instance adds, though a component of the
    // prefab with the same class on the same object is found first.
    for (const auto& [key, value] : desc.items()) {
      if (key == "prefab" || key == "comment") continue;
      if (key == "name" || key == "tag" || key == "active" || key == "position" ||
          key == "rotation" || key == "scale") {
        object[key] = value;  // checked when the object is built
      } else if (key == "overrides") {
        // The call stands left of && so that it runs, and reports its faults, even when `ok` is
        // already false.
        ok = applyOverrides(object, value, path, name) && ok;
      } else if (key == "components" || key == "children") {
        // What one scene adds to the prefab (a scene's own behaviour, cameras placed on a truck)
        // comes after the prefab's own, so the prefab's children keep their positions.
        if (!value.is_array()) {
          error(path, "\"" + key + "\" of an instance must be an array (added after the prefab's)");
          ok = false;
          continue;
        }
        auto& list = object[key];
        // Indexing a missing key creates a null value, which becomes an empty list here. If the
        // prefab holds something other than an array, it is left as it is and buildObject reports
        // it.
        if (list.is_null()) list = nlohmann::json::array();
        if (list.is_array()) list.insert(list.end(), value.begin(), value.end());
      } else {
        error(path, "unknown key \"" + key +
                        "\" (a prefab instance has prefab, name, tag, active, position, rotation, "
                        "scale, overrides, components, children, comment)");
        ok = false;
      }
    }
    // Any fault in the instance drops it whole, after its other keys have been looked at.
    if (!ok) return nullptr;
    return &owned_.emplace_back(std::move(object));
  }

  // "overrides": {"Cab/Horn#AudioSource": {"clip": "x"}, "#Rigidbody": {"drag": 2}}: fields of
  // the first component of that class on the object at that path inside the prefab.
  bool applyOverrides(nlohmann::json& object, const nlohmann::json& overrides,
                      const std::string& path, const std::string& prefab) {
    if (!overrides.is_object()) {
      error(path, "\"overrides\" must be an object of \"Path#Class\": {field: value}");
      return false;
    }
    bool ok = true;
    for (const auto& [target, fields] : overrides.items()) {
      // "Cab/Horn#AudioSource" splits at index 8 into the path "Cab/Horn" and the class
      // "AudioSource". "#Rigidbody" splits at 0, and its empty path means the prefab's root.
      // "Cab#" has no class and is refused.
      const auto hash = target.find('#');
      if (hash == std::string::npos || hash + 1 == target.size() || !fields.is_object()) {
        error(path, "override \"" + target +
                        "\": a key is \"Path#Class\" (Path inside the prefab, empty for its "
                        "root) and its value an object of fields");
        ok = false;
        continue;
      }
      nlohmann::json* at = findIn(object, std::string_view(target).substr(0, hash));
      const std::string type = target.substr(hash + 1);
      nlohmann::json* component = nullptr;
      if (at && at->contains("components") && (*at)["components"].is_array()) {
        for (auto& c : (*at)["components"]) {
          if (c.is_object() && c.contains("type") && c["type"] == type) {
            component = &c;
            break;
          }
        }
      }
      if (!component) {
        error(path, "override \"" + target + "\": prefab \"" + prefab + "\" has no " + type +
                        (at ? " there" : " (no object at that path)"));
        ok = false;
        continue;
      }
      // Values replace those of the prefab key by key, and fields not named keep theirs. "enabled"
      // can be overridden in the same way, since buildComponent reads it from this JSON.
      for (const auto& [field, value] : fields.items()) {
        if (field == "type") {
          error(path, "override \"" + target + "\": the class of a component cannot change");
          ok = false;
          continue;
        }
        (*component)[field] = value;  // checked when the component is built
      }
    }
    return ok;
  }

  // Returns the parsed prefab, reading its file at the first use of the name in this build. Later
  // uses get the cached JSON, or null without a new message if the first use failed, so a broken
  // prefab placed ten times gives one error.
  const nlohmann::json* loadPrefab(const std::string& name, const std::string& path) {
    if (auto it = prefabs_.find(name); it != prefabs_.end())
      return it->second ? &*it->second : nullptr;
    // The empty slot is made before anything can fail, and that is what marks the name as failed
    // on the early returns below. References into a std::map stay valid, so the slot can be filled
    // at the end.
    auto& slot = prefabs_[name];
    if (prefabsDir_.empty()) {
      error(path, "prefab \"" + name + "\": no prefabs folder for this file");
      return nullptr;
    }
    const std::string file = prefabsDir_ + "/" + name + ".json";
    if (!std::ifstream(file, std::ios::binary)) {
      error(path, "prefab \"" + name + "\": " + file + " cannot be read");
      return nullptr;
    }
    nlohmann::json j;
    std::string why = readJsonFile(file, j);  // where it is not JSON, or too large
    if (why.empty()) why = prefabFault(j);
    if (!why.empty()) {
      error(path, "prefab \"" + name + "\": " + file + ": " + why);
      return nullptr;
    }
    slot = std::move(j);
    return &*slot;
  }

  Engine& engine_;
  std::string file_;
  std::string prefabsDir_;
  std::map<std::string, std::optional<nlohmann::json>> prefabs_;  // by name; empty after an error
  std::deque<nlohmann::json> owned_;  // expanded instances (deque: elements never move)
};

}  // namespace

SceneLoader::Result SceneLoader::loadFile(const std::string& path, const std::string& sceneName,
                                          int buildIndex) {
  // Derived from the first file loaded and then kept for later loads by this loader:
  // "data/scenes/a.json" gives "data/prefabs". loadText does not do this, so text with prefab
  // instances needs the folder to be set already.
  if (prefabsDir_.empty()) {
    prefabsDir_ = (std::filesystem::path(path).parent_path() / ".." / "prefabs").lexically_normal();
  }
  // With a cache, a path parsed before goes straight to build without reading the file again, so
  // later edits to that file are not seen while the entry stays. The key is the path as given: two
  // spellings of one file make two entries.
  if (parsed_) {
    if (auto it = parsed_->find(path); it != parsed_->end()) {
      return build(*it->second, path, sceneName, buildIndex);
    }
  }
  nlohmann::json j;
  if (std::string e = readJsonFile(path, j); !e.empty()) {
    Result r;
    r.errors.push_back(path + ": " + e);
    return r;
  }
  if (!parsed_) return build(j, path, sceneName, buildIndex);
  // Only a file that parsed is shared: a broken one is reported at every load until mended.
  auto shared = std::make_shared<const nlohmann::json>(std::move(j));
  (*parsed_)[path] = shared;
  return build(*shared, path, sceneName, buildIndex);
}

// Returns "" when the format can be read, or the fault. A missing "format" is accepted, and so is
// JSON that is not an object, as both callers test for that themselves. 1.0 is refused because the
// parser stores it as a floating-point number.
std::string SceneLoader::checkFormat(const nlohmann::json& j) {
  if (!j.is_object() || !j.contains("format")) return {};
  const auto& f = j["format"];
  if (!f.is_number_integer() || f.get<long long>() < 1) {
    return "\"format\" must be a whole number from 1";
  }
  if (f.get<long long>() > kFormatVersion) {
    return "scene format " + std::to_string(f.get<long long>()) +
           " is newer than this game reads (up to format " + std::to_string(kFormatVersion) +
           "); update the game";
  }
  return {};
}

// Builds from text in memory. `fileLabel` is not opened; it only leads the error messages.
SceneLoader::Result SceneLoader::loadText(std::string_view text, const std::string& fileLabel,
                                          const std::string& sceneName, int buildIndex) {
  nlohmann::json j;
  if (std::string e = parseJson(text, j); !e.empty()) {
    Result result;
    result.errors.push_back(fileLabel + ": " + e);
    return result;
  }
  return build(j, fileLabel, sceneName, buildIndex);
}

// Shared end of both load calls. A wrong basic shape or format stops at once, while an unknown
// top-level key is recorded and the objects are still built, so their faults show up in the same
// result.
SceneLoader::Result SceneLoader::build(const nlohmann::json& j, const std::string& fileLabel,
                                       const std::string& sceneName, int buildIndex) {
  Result result;
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    result.errors.push_back(fileLabel + ": expected {\"objects\": [...]}");
    return result;
  }
  // The format first: a newer file's other keys may mean what this loader cannot know.
  if (auto e = checkFormat(j); !e.empty()) {
    result.errors.push_back(fileLabel + ": " + e);
    return result;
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
  Builder builder(engine_, fileLabel, prefabsDir_);
  for (const auto& desc : j["objects"]) {
    if (auto root = builder.buildObject(desc, "", 1)) scene->addRoot(std::move(root));
  }
  // This must follow the loop above: with all roots in place, a field of the first object can
  // refer to the last one.
  StagedResolver resolver(*scene);
  builder.assignFields(resolver);
  result.errors.insert(result.errors.end(), builder.errors.begin(), builder.errors.end());
  // All or nothing: one error anywhere leaves result.scene unset, and the partly built scene is
  // dropped on return.
  if (result.errors.empty()) result.scene = std::move(scene);
  return result;
}

}  // namespace nh
