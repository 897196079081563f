/*
 * Supplies the default keyboard layout and two lookups, between an action and its text name and
 * from a key to the actions it serves. Names and key lists both sit in arrays indexed by the
 * action's enum value.
 */
#include "platform/kits/KeyBindings.h"

#include <algorithm>
#include <cctype>

namespace nh {

namespace {

// Must stay in the order of InputAction, since both name lookups treat the index as the enum
// value.
constexpr std::array<std::string_view, kInputActionCount> kNames{
    "throttle",       "brake",           "steer_left", "steer_right", "handbrake",
    "indicator_left", "indicator_right", "hazards",    "horn",        "music",
    "pause",          "fullscreen",      "screenshot", "camera",      "recover"};

// Keys of different length never match, so "U" is not "Up". The casts matter because tolower is
// undefined for negative char values.
bool sameKey(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

KeyBindings::KeyBindings() {
  setKeys(InputAction::Throttle, {"W", "Up"});
  setKeys(InputAction::Brake, {"S", "Down"});
  setKeys(InputAction::SteerLeft, {"A", "Left"});
  setKeys(InputAction::SteerRight, {"D", "Right"});
  setKeys(InputAction::Handbrake, {"Space"});
  setKeys(InputAction::IndicatorLeft, {"Q"});
  setKeys(InputAction::IndicatorRight, {"E"});
  setKeys(InputAction::Hazards, {"X"});
  setKeys(InputAction::Horn, {"H"});
  setKeys(InputAction::Music, {"M"});
  setKeys(InputAction::Pause, {"Escape"});
  setKeys(InputAction::Fullscreen, {"F11"});
  setKeys(InputAction::Screenshot, {"F12"});
  setKeys(InputAction::CameraView, {"C"});
  setKeys(InputAction::Recover, {"R"});
}

std::string_view KeyBindings::actionName(InputAction a) {
  return kNames[static_cast<int>(a)];
}

// Unlike key names, this match is case-sensitive: "throttle" is found, "Throttle" gives nullopt.
std::optional<InputAction> KeyBindings::actionByName(std::string_view name) {
  for (int i = 0; i < kInputActionCount; ++i) {
    if (kNames[i] == name) return static_cast<InputAction>(i);
  }
  return std::nullopt;
}

std::vector<InputAction> KeyBindings::actionsOf(std::string_view key) const {
  std::vector<InputAction> out;
  // Walking the actions rather than the keys lists an action once even if its key list repeats the
  // key.
  for (int i = 0; i < kInputActionCount; ++i) {
    if (std::ranges::any_of(keys_[i], [&](const std::string& k) { return sameKey(k, key); })) {
      out.push_back(static_cast<InputAction>(i));
    }
  }
  return out;
}

}  // namespace nh
