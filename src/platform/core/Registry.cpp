/*
 * Looks up registered classes and their members by name, creates components, and reads JSON values
 * into component fields. ClassBuilder::field stores a call to the matching FieldTraits reader in
 * FieldInfo::assign, and those readers lean on shared helpers for numbers, arrays and references.
 * A FieldTraits reader here returns an empty string on success and leaves its destination
 * unchanged on failure. References are resolved during the read, so the target object and its
 * components must already exist by then.
 */
#include "platform/core/Registry.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Behaviour.h"

namespace nh {

// The result points into the fields vector, so adding a field afterwards can leave it dangling.
// Among duplicate names the first one registered wins.
const FieldInfo* ClassInfo::field(std::string_view n) const {
  for (const auto& f : fields) {
    if (f.name == n) return &f;
  }
  return nullptr;
}

const OpInfo* ClassInfo::op(std::string_view n) const {
  for (const auto& o : ops) {
    if (o.name == n) return &o;
  }
  return nullptr;
}

const SequenceInfo* ClassInfo::sequence(std::string_view n) const {
  for (const auto& s : sequences) {
    if (s.name == n) return &s;
  }
  return nullptr;
}

const ClassInfo* Registry::find(std::string_view name) const {
  // The map compares with std::less<>, so a string_view is looked up without building a
  // std::string.
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* Registry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> Registry::create(std::string_view name) const {
  const ClassInfo* info = find(name);
  if (!info) return nullptr;
  auto c = info->create();
  // The factory only default-constructs the object; this ties it to its ClassInfo. The registry
  // holds each ClassInfo by unique_ptr, so the pointer survives later registrations.
  c->class_ = info;
  return c;
}

// Expects the full name that ClassBuilder composes, class and member joined by a dot, such as
// "Garage._index".
const StaticInfo* Registry::findStatic(std::string_view name) const {
  for (const auto& s : statics_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

void Registry::resetStatics() const {
  for (const auto& r : resets_) r();
}

std::string readInt32(const nlohmann::json& j, int& out) {
  // True for signed and unsigned integers alike, but 3.0 is stored as a floating-point number and
  // is refused.
  if (!j.is_number_integer()) return "expected an integer";
  // Unsigned JSON integers above the signed range would wrap if read as signed.
  if (j.is_number_unsigned()) {
    auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(INT32_MAX)) return "integer out of 32-bit range";
    out = static_cast<int>(v);
    return {};
  }
  auto v = j.get<std::int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) return "integer out of 32-bit range";
  out = static_cast<int>(v);
  return {};
}

std::string readFloat32(const nlohmann::json& j, float& out) {
  if (!j.is_number()) return "expected a number";
  const auto v = j.get<double>();
  // Checked while still a double, because narrowing a value beyond float's range is undefined. For
  // example 1e39 is refused, as the largest float is about 3.4e38.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
    return "number out of 32-bit float range";
  }
  out = static_cast<float>(v);
  return {};
}

// A failure part way leaves the earlier elements of out already written, so callers pass a scratch
// array.
std::string readFloats(const nlohmann::json& j, float* out, std::size_t n) {
  if (!j.is_array() || j.size() != n)
    return "expected an array of " + std::to_string(n) + " numbers";
  for (std::size_t i = 0; i < n; ++i) {
    // Tested here so that a wrong element type reports the expected array shape; readFloat32 then
    // adds only range errors.
    if (!j[i].is_number()) return "expected an array of " + std::to_string(n) + " numbers";
    if (auto e = readFloat32(j[i], out[i]); !e.empty()) return e;
  }
  return {};
}

std::string splitRef(const nlohmann::json& j, std::string& path, std::string& kind) {
  if (!j.is_string()) return "expected a reference \"/Root/Child\" or null";
  std::string s = j.get<std::string>();
  auto hash = s.find('#');
  // "/Root/Child#Camera" splits into "/Root/Child" and "Camera". Without a '#', find gives npos
  // and substr takes the whole string.
  path = s.substr(0, hash);
  kind = hash == std::string::npos ? std::string() : s.substr(hash + 1);
  if (path.empty() || path.front() != '/') return "reference \"" + s + "\" must start with /";
  // Refusing a bare trailing '#' lets callers read an empty kind as "no class requested".
  if (hash != std::string::npos && kind.empty()) {
    return "reference \"" + s + "\" names no class after #";
  }
  return {};
}

std::string objectPathOrNone(const SceneObject* o) {
  return o ? o->path() : "none";
}

std::string componentKindName(const Component& c) {
  return c.className();
}

bool isNull(const nlohmann::json& j) {
  return j.is_null();
}

std::string arraySize(const nlohmann::json& j, std::size_t& size) {
  if (!j.is_array()) return "expected an array";
  size = j.size();
  return {};
}

// The index must be below the size from arraySize, since a const JSON array does not check it.
const nlohmann::json& arrayElement(const nlohmann::json& j, std::size_t index) {
  return j[index];
}

std::string FieldTraits<int>::read(int& out, const nlohmann::json& j, RefResolver&) {
  return readInt32(j, out);
}

std::string FieldTraits<float>::read(float& out, const nlohmann::json& j, RefResolver&) {
  return readFloat32(j, out);
}

std::string FieldTraits<bool>::read(bool& out, const nlohmann::json& j, RefResolver&) {
  if (!j.is_boolean()) return "expected true or false";
  out = j.get<bool>();
  return {};
}

std::string FieldTraits<std::string>::read(std::string& out, const nlohmann::json& j,
                                           RefResolver&) {
  if (!j.is_string()) return "expected a string";
  out = j.get<std::string>();
  return {};
}

std::string FieldTraits<AudioClip>::read(AudioClip& out, const nlohmann::json& j, RefResolver&) {
  if (j.is_null()) {
    // Null clears the clip, and an empty name prints as "none".
    out = {};
    return {};
  }
  if (!j.is_string()) return "expected a clip name";
  out.name = j.get<std::string>();
  return {};
}

std::string FieldTraits<Color>::read(Color& out, const nlohmann::json& j, RefResolver&) {
  float v[4];
  // Reads into a local array first, so a bad third number cannot leave a half-changed colour. All
  // four numbers are required; alpha has no default here.
  if (auto e = readFloats(j, v, 4); !e.empty()) return e;
  out = {v[0], v[1], v[2], v[3]};
  return {};
}

std::string FieldTraits<Vec3>::read(Vec3& out, const nlohmann::json& j, RefResolver&) {
  float v[3];
  if (auto e = readFloats(j, v, 3); !e.empty()) return e;
  out = {v[0], v[1], v[2]};
  return {};
}

std::string FieldTraits<SceneObject*>::read(SceneObject*& out, const nlohmann::json& j,
                                            RefResolver& r) {
  if (j.is_null()) {
    out = nullptr;
    return {};
  }
  std::string path, kind;
  if (auto e = splitRef(j, path, kind); !e.empty()) return e;
  SceneObject* o = r.findObject(path);
  if (!o) return "reference \"" + path + "\" does not resolve to an object of the scene";
  // "/Path#Class" on an object field still says what the object must carry.
  if (!kind.empty() && !o->getByClass(kind)) {
    return "reference \"" + path + "#" + kind + "\" is of the wrong kind: the object carries no " +
           kind;
  }
  out = o;
  return {};
}

std::string readComponentRef(Component*& out, const nlohmann::json& j, RefResolver& r,
                             bool (*fits)(const Component&)) {
  if (j.is_null()) {
    out = nullptr;
    return {};
  }
  std::string path, kind;
  if (auto e = splitRef(j, path, kind); !e.empty()) return e;
  SceneObject* o = r.findObject(path);
  if (!o) return "reference \"" + path + "\" does not resolve to an object of the scene";
  for (const auto& c : o->components()) {
    // For pointer fields, fits is a dynamic_cast test that also admits derived classes, while a
    // given kind must equal the component's own class name exactly. The first match in component
    // order wins.
    if (fits(*c) && (kind.empty() || componentKindName(*c) == kind)) {
      // Hands out a borrowed pointer; ownership stays with the object's component list.
      out = c.get();
      return {};
    }
  }
  return "reference \"" + path + "\" is of the wrong kind: the object carries no component of " +
         "the field's type" + (kind.empty() ? std::string() : " named " + kind);
}

}  // namespace nh
