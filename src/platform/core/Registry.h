#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Format.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Sequence.h"

namespace nh {

class Behaviour;

// Resolves "/Root/Child" paths inside the scene being loaded.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  virtual SceneObject* findObject(std::string_view path) = 0;
  // The object whose component is being read (for fields that name objects relative to it).
  virtual SceneObject* owner() { return nullptr; }
};

// An audio clip is known by its name until the audio output exists.
struct AudioClip {
  std::string name;
  bool operator==(const AudioClip&) const = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

// One editor-filled field of a class, as scene files and the console see it.
struct FieldInfo {
  std::string name;
  std::string type;  // "int", "object[]", "Camera", ... (for messages and docs)
  std::size_t minSize = 0;
  bool isArray = false;
  // Returns an error message, or "" when the value was taken.
  std::function<std::string(Component&, const nlohmann::json&, RefResolver&)> assign;
  // The value (or element `index` of an array; -1 for a scalar); nullopt when out of range.
  std::function<std::optional<std::string>(const Component&, int index)> format;
  std::function<std::size_t(const Component&)> size;
  // The object a reference field points at (element `index`), for REF resolution.
  std::function<SceneObject*(const Component&, int index)> target;
};

enum class ArgKind { None, Int, String };

struct OpArg {
  ArgKind kind = ArgKind::None;
  int i = 0;
  std::string s;
};

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> call;
};

struct SequenceInfo {
  std::string name;
  std::function<Sequence(Component&)> make;
};

// Reports one fault of a component's loaded values: the field ("" for the component as a whole)
// and what is wrong with it.
using FaultReport = std::function<void(const std::string& field, const std::string& what)>;

struct ClassInfo {
  std::string name;
  std::type_index type = typeid(void);
  bool isBehaviour = false;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::vector<SequenceInfo> sequences;
  // The checks of values beyond their form (ranges, counts that must agree), run by the loader
  // once every field of the component has been read; null when the class has none.
  std::function<void(const Component&, const FaultReport&)> check;

  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
  const SequenceInfo* sequence(std::string_view n) const;
};

// A class-level value that lives across scene loads (`LevelSelection.LevelNo`, ...).
struct StaticInfo {
  std::string name;
  std::function<std::string()> get;
  std::function<bool(std::string_view)> set;  // false when the text is not a value of the type
};

// How a field type reads from a scene file and prints on the console.
template <class T, class Enable = void>
struct FieldTraits;

// The readers take a JSON value but only the scene loader sees the JSON library's full header:
// every reader that looks inside a value is defined in Registry.cpp.

// A JSON integer as a 32-bit int; "" or what is wrong.
std::string readInt32(const nlohmann::json& j, int& out);
// A JSON number as a finite 32-bit float; "" or what is wrong.
std::string readFloat32(const nlohmann::json& j, float& out);
// n JSON numbers of an array as finite 32-bit floats.
std::string readFloats(const nlohmann::json& j, float* out, std::size_t n);
// Whether the value is JSON null.
bool isNull(const nlohmann::json& j);
// The length of a JSON array ("" and its size), or what is wrong.
std::string arraySize(const nlohmann::json& j, std::size_t& size);
const nlohmann::json& arrayElement(const nlohmann::json& j, std::size_t index);

template <>
struct FieldTraits<int> {
  static constexpr const char* kType = "int";
  static std::string read(int& out, const nlohmann::json& j, RefResolver&);
  static std::string print(const int& v) { return std::to_string(v); }
};
template <>
struct FieldTraits<float> {
  static constexpr const char* kType = "float";
  static std::string read(float& out, const nlohmann::json& j, RefResolver&);
  static std::string print(const float& v) { return formatFloat(v); }
};
template <>
struct FieldTraits<bool> {
  static constexpr const char* kType = "bool";
  static std::string read(bool& out, const nlohmann::json& j, RefResolver&);
  static std::string print(const bool& v) { return formatBool(v); }
};
template <>
struct FieldTraits<std::string> {
  static constexpr const char* kType = "string";
  static std::string read(std::string& out, const nlohmann::json& j, RefResolver&);
  static std::string print(const std::string& v) { return v; }
};
template <>
struct FieldTraits<AudioClip> {
  static constexpr const char* kType = "clip";
  static std::string read(AudioClip& out, const nlohmann::json& j, RefResolver&);
  static std::string print(const AudioClip& v) { return v.name.empty() ? "none" : v.name; }
};
template <>
struct FieldTraits<Color> {
  static constexpr const char* kType = "color";
  static std::string read(Color& out, const nlohmann::json& j, RefResolver&);
  static std::string print(const Color& c) {
    return formatFloat(c.r) + " " + formatFloat(c.g) + " " + formatFloat(c.b) + " " +
           formatFloat(c.a);
  }
};
template <>
struct FieldTraits<Vec3> {
  static constexpr const char* kType = "vec3";
  static std::string read(Vec3& out, const nlohmann::json& j, RefResolver&);
  static std::string print(const Vec3& v) {
    return formatFloat(v.x) + " " + formatFloat(v.y) + " " + formatFloat(v.z);
  }
};

// "/Root/Child" or "/Root/Child#Kind" (the kind is checked against the field's type).
std::string splitRef(const nlohmann::json& j, std::string& path, std::string& kind);
std::string objectPathOrNone(const SceneObject* o);
std::string componentKindName(const Component& c);
// A reference to a component of the scene that `fits` accepts: null, or "/Path" (the first
// fitting component there) or "/Path#Kind" (the first fitting one of that kind).
std::string readComponentRef(Component*& out, const nlohmann::json& j, RefResolver& r,
                             bool (*fits)(const Component&));

template <>
struct FieldTraits<SceneObject*> {
  static constexpr const char* kType = "object";
  static std::string read(SceneObject*& out, const nlohmann::json& j, RefResolver& r);
  static std::string print(SceneObject* const& o) { return objectPathOrNone(o); }
  static SceneObject* targetOf(SceneObject* const& o) { return o; }
};

template <class T>
struct FieldTraits<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr const char* kType = "component";
  static std::string read(T*& out, const nlohmann::json& j, RefResolver& r) {
    Component* found = nullptr;
    auto fits = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    if (auto e = readComponentRef(found, j, r, fits); !e.empty()) return e;
    out = found ? dynamic_cast<T*>(found) : nullptr;
    return {};
  }
  static std::string print(T* const& c) {
    return c ? objectPathOrNone(static_cast<const Component*>(c)->object()) : "none";
  }
  static SceneObject* targetOf(T* const& c) { return c ? c->object() : nullptr; }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static std::string read(std::vector<T>& out, const nlohmann::json& j, RefResolver& r) {
    std::size_t n = 0;
    if (auto e = arraySize(j, n); !e.empty()) return e;
    std::vector<T> values;
    values.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      T v{};  // a plain element, so std::vector<bool> works too
      if (auto e = FieldTraits<T>::read(v, arrayElement(j, i), r); !e.empty()) {
        return "element " + std::to_string(i) + ": " + e;
      }
      values.push_back(std::move(v));
    }
    out = std::move(values);
    return {};
  }
};

template <class T>
concept HasTarget = requires(const T& v) {
  FieldTraits<T>::targetOf(v);
};

// Declares a class's fields, operations, sequences and statics, once, beside the class:
//
//   static void describe(ClassBuilder<Garage>& c) {
//     c.field("Vehicle", &Garage::Vehicle).op("Next", &Garage::Next).staticInt("_index", &_index);
//   }
template <class C>
class ClassBuilder {
 public:
  ClassBuilder(ClassInfo& info, std::vector<StaticInfo>& statics,
               std::vector<std::function<void()>>& resets)
      : info_(info), statics_(statics), resets_(resets) {}

  template <class T, class Base>
  ClassBuilder& field(std::string name, T Base::*member, std::size_t minSize = 0) {
    static_assert(std::is_base_of_v<Base, C>);
    FieldInfo f;
    f.name = std::move(name);
    f.minSize = minSize;
    if constexpr (requires { typename T::value_type; } && !std::is_same_v<T, std::string>) {
      using E = typename T::value_type;
      f.type = std::string(FieldTraits<E>::kType) + "[]";
      f.isArray = true;
      f.assign = [member](Component& c, const nlohmann::json& j, RefResolver& r) {
        return FieldTraits<T>::read(static_cast<C&>(c).*member, j, r);
      };
      f.size = [member](const Component& c) { return (static_cast<const C&>(c).*member).size(); };
      f.format = [member](const Component& c, int i) -> std::optional<std::string> {
        const auto& v = static_cast<const C&>(c).*member;
        if (i < 0 || static_cast<std::size_t>(i) >= v.size()) return std::nullopt;
        return FieldTraits<E>::print(v[static_cast<std::size_t>(i)]);
      };
      if constexpr (HasTarget<E>) {
        f.target = [member](const Component& c, int i) -> SceneObject* {
          const auto& v = static_cast<const C&>(c).*member;
          if (i < 0 || static_cast<std::size_t>(i) >= v.size()) return nullptr;
          return FieldTraits<E>::targetOf(v[static_cast<std::size_t>(i)]);
        };
      }
    } else {
      f.type = FieldTraits<T>::kType;
      f.assign = [member](Component& c, const nlohmann::json& j, RefResolver& r) {
        return FieldTraits<T>::read(static_cast<C&>(c).*member, j, r);
      };
      f.size = [](const Component&) { return std::size_t{1}; };
      f.format = [member](const Component& c, int i) -> std::optional<std::string> {
        if (i > 0) return std::nullopt;
        return FieldTraits<T>::print(static_cast<const C&>(c).*member);
      };
      if constexpr (HasTarget<T>) {
        f.target = [member](const Component& c, int i) -> SceneObject* {
          if (i > 0) return nullptr;
          return FieldTraits<T>::targetOf(static_cast<const C&>(c).*member);
        };
      }
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  template <class Base>
  ClassBuilder& op(std::string name, void (Base::*fn)()) {
    info_.ops.push_back({std::move(name), ArgKind::None,
                         [fn](Component& c, const OpArg&) { (static_cast<C&>(c).*fn)(); }});
    return *this;
  }
  template <class Base>
  ClassBuilder& op(std::string name, void (Base::*fn)(int)) {
    info_.ops.push_back({std::move(name), ArgKind::Int,
                         [fn](Component& c, const OpArg& a) { (static_cast<C&>(c).*fn)(a.i); }});
    return *this;
  }
  template <class Base>
  ClassBuilder& op(std::string name, void (Base::*fn)(const std::string&)) {
    info_.ops.push_back({std::move(name), ArgKind::String,
                         [fn](Component& c, const OpArg& a) { (static_cast<C&>(c).*fn)(a.s); }});
    return *this;
  }
  template <class Base>
  ClassBuilder& sequence(std::string name, Sequence (Base::*fn)()) {
    info_.sequences.push_back(
        {std::move(name), [fn](Component& c) { return (static_cast<C&>(c).*fn)(); }});
    return *this;
  }

  // The class's value checks (ClassInfo::check).
  ClassBuilder& check(void (*fn)(const C&, const FaultReport&)) {
    info_.check = [fn](const Component& c, const FaultReport& report) {
      fn(static_cast<const C&>(c), report);
    };
    return *this;
  }

  ClassBuilder& staticInt(const std::string& name, int* value) {
    statics_.push_back({info_.name + "." + name, [value] { return std::to_string(*value); },
                        [value](std::string_view s) {
                          auto v = parseInt(s);
                          if (!v) return false;
                          *value = *v;
                          return true;
                        }});
    return *this;
  }
  ClassBuilder& staticBool(const std::string& name, bool* value) {
    statics_.push_back({info_.name + "." + name, [value] { return formatBool(*value); },
                        [value](std::string_view s) {
                          if (s != "true" && s != "false") return false;
                          *value = (s == "true");
                          return true;
                        }});
    return *this;
  }
  // A static reference to a behaviour: prints the path of its object, or "none". Read-only.
  template <class T>
  ClassBuilder& staticRef(const std::string& name, T** value) {
    statics_.push_back({info_.name + "." + name,
                        [value]() -> std::string {
                          if (!*value) return "none";
                          const Component* c = *value;
                          return c->object() ? c->object()->path() : "ended";
                        },
                        [](std::string_view) { return false; }});
    return *this;
  }
  // Puts the class's statics back to their process-start values (a fresh engine calls these).
  ClassBuilder& resets(std::function<void()> reset) {
    resets_.push_back(std::move(reset));
    return *this;
  }

 private:
  ClassInfo& info_;
  std::vector<StaticInfo>& statics_;
  std::vector<std::function<void()>>& resets_;
};

// Every class that scene files, bindings, delayed calls and the console can name.
class Registry {
 public:
  template <class C>
  ClassInfo& add(std::string name) {
    auto info = std::make_unique<ClassInfo>();
    info->name = std::move(name);
    info->type = typeid(C);
    info->isBehaviour = std::is_base_of_v<Behaviour, C>;
    info->create = [] { return std::unique_ptr<Component>(std::make_unique<C>()); };
    ClassBuilder<C> builder(*info, statics_, resets_);
    if constexpr (requires { C::describe(builder); }) C::describe(builder);
    ClassInfo& ref = *info;
    byType_[info->type] = info.get();
    byName_[info->name] = info.get();
    classes_.push_back(std::move(info));
    return ref;
  }

  const ClassInfo* find(std::string_view name) const;
  const ClassInfo* find(std::type_index type) const;
  template <class C>
  const ClassInfo* find() const {
    return find(std::type_index(typeid(C)));
  }
  // A component of a registered class, ready to attach.
  std::unique_ptr<Component> create(std::string_view name) const;
  template <class C>
  std::unique_ptr<C> create() const {
    auto c = create(find<C>()->name);
    return std::unique_ptr<C>(static_cast<C*>(c.release()));
  }

  const StaticInfo* findStatic(std::string_view name) const;
  const std::vector<StaticInfo>& statics() const { return statics_; }
  const std::vector<std::unique_ptr<ClassInfo>>& classes() const { return classes_; }
  void resetStatics() const;

 private:
  std::vector<std::unique_ptr<ClassInfo>> classes_;
  std::map<std::string, ClassInfo*, std::less<>> byName_;
  std::map<std::type_index, ClassInfo*> byType_;
  std::vector<StaticInfo> statics_;
  std::vector<std::function<void()>> resets_;
};

}  // namespace nh
