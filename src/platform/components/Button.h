#pragma once

#include <vector>

#include "platform/core/Registry.h"

namespace nh {

// One thing a control does when used: call an operation of a behaviour (with its bound argument),
// or switch an object on or off.
struct ControlAction {
  enum class Kind { Call, SetActive };
  Kind kind = Kind::Call;
  SceneObject* target = nullptr;
  Component* component = nullptr;  // for Call
  const OpInfo* op = nullptr;      // for Call
  OpArg arg;                       // for Call
  bool active = false;             // for SetActive
};

template <>
struct FieldTraits<ControlAction> {
  static constexpr const char* kType = "action";
  static std::string read(ControlAction& out, const nlohmann::json& j, RefResolver& r);
  static std::string print(const ControlAction& a);
};

// A selectable on-screen control. Clicking runs `onClick` in order; `onPress` and `onRelease`
// serve hold-to-use controls such as the horn.
class Button : public Component {
 public:
  bool selectable = true;
  std::vector<ControlAction> onClick;
  std::vector<ControlAction> onPress;
  std::vector<ControlAction> onRelease;

  // A player can use a button only while it is on screen (active in hierarchy) and selectable.
  bool usable() const { return object() && object()->activeInHierarchy() && selectable; }
  // A player's click, press or release (pointer, touch, the console): runs the actions only when
  // the button is usable; false when it was refused.
  bool pointerClick() { return usable() && (click(), true); }
  bool pointerPress() { return usable() && (press(), true); }
  bool pointerRelease() { return usable() && (release(), true); }
  // The actions themselves, for code that works the button directly.
  void click() { run(onClick); }
  void press() { run(onPress); }
  void release() { run(onRelease); }

  static void describe(ClassBuilder<Button>& c) {
    c.field("selectable", &Button::selectable)
        .field("onClick", &Button::onClick)
        .field("onPress", &Button::onPress)
        .field("onRelease", &Button::onRelease);
  }

 private:
  void run(const std::vector<ControlAction>& actions);
};

}  // namespace nh
