/*
 * Edits the engine's shared settings in place and shows them. A setter checks its input, writes
 * the value and calls commit, which saves and then redraws through refresh. Rebinding takes two
 * steps: Rebind remembers the action and asks the settings to capture a key, then KeyPressed moves
 * that key to the action. The capture callback holds a pointer to this object, so closing,
 * disabling and destroying all end a pending wait through stopWaiting.
 */
#include "frontend/SettingsScreen.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneAccess.h"
#include "platform/services/PlayerSettings.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/RectLayout.h"
#include "state/PrefKeys.h"
#include "state/SavedProgress.h"

namespace nh {

namespace {

// The 3D view's resolution scales the screen steps through (the file takes any from 0.25 to 2).
constexpr std::array<float, 7> kScales{0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f};
// Both volume handlers multiply and divide by this, so it sets the step size as well as the upper
// end.
constexpr int kVolumeSteps = 10;  // the master volume goes in tenths
constexpr const char* kRebindHint =
    "Choose Change, then press the new key (Escape cancels). The key takes the place of the "
    "first one.";

// Compares key names without regard to case, so "escape" matches "Escape". The casts are needed
// because tolower is undefined for negative char values.
bool sameKey(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Rounds instead of truncating, so a float product just under a whole number isn't shown one
// percent too low.
std::string percent(float share) {
  return std::to_string(static_cast<int>(std::lround(share * 100))) + "%";
}

// Joins the names with commas: "A" and "Left" give "A, Left", and an empty list reads "none".
std::string keyList(const std::vector<std::string>& keys) {
  if (keys.empty()) return "none";
  std::string out;
  for (const auto& k : keys) out += (out.empty() ? "" : ", ") + k;
  return out;
}

void markChosen(SceneObject* o, bool chosen) {
  if (!o) return;
  if (auto* layout = o->get<RectLayout>()) layout->chosen = chosen;
}

void setText(Text* t, const std::string& s) {
  if (t) t->text = s;
}

}  // namespace

using safe::at;
using safe::setActive;

// The labels appear in the key prompt and in the status line after a rebinding. A new action needs
// a case here, or its label is empty.
std::string SettingsScreen::actionLabel(InputAction action) {
  switch (action) {
    case InputAction::Throttle:
      return "Throttle";
    case InputAction::Brake:
      return "Brake";
    case InputAction::SteerLeft:
      return "Steer left";
    case InputAction::SteerRight:
      return "Steer right";
    case InputAction::Handbrake:
      return "Handbrake";
    case InputAction::IndicatorLeft:
      return "Left indicator";
    case InputAction::IndicatorRight:
      return "Right indicator";
    case InputAction::Hazards:
      return "Hazard lights";
    case InputAction::Horn:
      return "Horn";
    case InputAction::Music:
      return "Music on/off";
    case InputAction::Pause:
      return "Pause";
    case InputAction::Fullscreen:
      return "Full screen";
    case InputAction::Screenshot:
      return "Screenshot";
    case InputAction::CameraView:
      return "Camera view";
    case InputAction::Recover:
      return "Back on the road";
  }
  return {};
}

// Ends the wait so that a later key press isn't taken by a screen that is no longer active.
void SettingsScreen::onDisable() {
  stopWaiting();
}

void SettingsScreen::onDestroy() {
  stopWaiting();
}

void SettingsScreen::frame() {
  // The window's own keys (F11) and edits of the file change the settings too.
  if (Screen && Screen->activeInHierarchy()) refresh();
}

// Reads everything from the settings and keeps no copy, so it is also right after changes made
// elsewhere.
void SettingsScreen::refresh() {
  const Settings& s = engine().settings().values();
  for (int i = 0; i < static_cast<int>(QualityButtons.size()); ++i) {
    // The buttons begin with auto, so button 0 stands for kQualityAuto and each later one for the
    // next value up.
    markChosen(QualityButtons[static_cast<std::size_t>(i)],
               s.quality == i + Settings::kQualityAuto);
  }
  for (int i = 0; i < static_cast<int>(WindowButtons.size()); ++i) {
    markChosen(WindowButtons[static_cast<std::size_t>(i)], static_cast<int>(s.windowMode) == i);
  }
  markChosen(at(VsyncButtons, 0), s.vsync);
  markChosen(at(VsyncButtons, 1), !s.vsync);
  setText(ScaleText, percent(s.resolutionScale));
  setText(VolumeText, percent(s.masterVolume));
  // Bounded by both counts, so a scene with fewer key texts than actions just shows fewer.
  for (int i = 0; i < kInputActionCount && i < static_cast<int>(KeyTexts.size()); ++i) {
    setText(KeyTexts[static_cast<std::size_t>(i)],
            keyList(s.keys.keys(static_cast<InputAction>(i))));
  }
}

void SettingsScreen::commit() {
  engine().settings().save();
  refresh();
}

void SettingsScreen::Open() {
  setActive(Screen, true);
  refresh();
}

// Hides the screens on top as well, so the next Open doesn't bring back an old prompt or
// confirmation.
void SettingsScreen::Close() {
  stopWaiting();
  for (SceneObject* o : {KeyPrompt, KeysScreen, ResetConfirm, ResetDone, Screen}) {
    setActive(o, false);
  }
}

void SettingsScreen::Quality(int quality) {
  // A number without a quality name is ignored, and nothing is saved.
  if (Settings::qualityName(quality).empty()) return;
  engine().settings().values().quality = quality;
  commit();
}

void SettingsScreen::WindowMode(int mode) {
  // Borderless is the highest mode accepted; the check comes before the cast so that no undefined
  // mode is stored.
  if (mode < 0 || mode > static_cast<int>(Settings::WindowMode::Borderless)) return;
  engine().settings().values().windowMode = static_cast<Settings::WindowMode>(mode);
  commit();
}

void SettingsScreen::Vsync(int on) {
  engine().settings().values().vsync = on != 0;
  commit();
}

// Searches from the largest step down: 1.1 goes to 1.0, and 1.0 to 0.75. The 0.001 margin keeps a
// value a hair above a step from landing on that same step.
void SettingsScreen::ScaleDown() {
  float& scale = engine().settings().values().resolutionScale;
  // The largest step below the value (a value between steps goes to the one beneath it).
  auto below =
      std::find_if(kScales.rbegin(), kScales.rend(), [&](float s) { return s < scale - 0.001f; });
  // Already at the lowest step or beneath it: nothing changes and nothing is saved.
  if (below == kScales.rend()) return;
  scale = *below;
  commit();
}

void SettingsScreen::ScaleUp() {
  float& scale = engine().settings().values().resolutionScale;
  // The mirror of ScaleDown: the first step above the value, so 1.1 goes to 1.25, while 2.0 stays.
  auto above =
      std::find_if(kScales.begin(), kScales.end(), [&](float s) { return s > scale + 0.001f; });
  if (above == kScales.end()) return;
  scale = *above;
  commit();
}

// For 0.55 the sum is ceil(5.499) - 1 = 5, and for 0.5 it is ceil(4.999) - 1 = 4. The margin
// absorbs float noise just above a tenth, and the clamp stops a tiny volume from going below 0.
void SettingsScreen::VolumeDown() {
  float& v = engine().settings().values().masterVolume;
  if (v <= 0) return;
  // On the tenths: a volume of 0.55 goes to 0.5, then 0.4. Divided, so the file reads 0.9.
  const int tenths = static_cast<int>(std::ceil(v * kVolumeSteps - 0.001f)) - 1;
  v = static_cast<float>(std::clamp(tenths, 0, kVolumeSteps)) / kVolumeSteps;
  commit();
}

void SettingsScreen::VolumeUp() {
  float& v = engine().settings().values().masterVolume;
  if (v >= 1) return;
  // For 0.55 this is floor(5.501) + 1 = 6, so 0.6. A value such as 0.99995 gives 11, which the
  // clamp brings back to 10.
  const int tenths = static_cast<int>(std::floor(v * kVolumeSteps + 0.001f)) + 1;
  v = static_cast<float>(std::clamp(tenths, 0, kVolumeSteps)) / kVolumeSteps;
  commit();
}

void SettingsScreen::OpenKeys() {
  setActive(KeysScreen, true);
  setText(KeysStatus, kRebindHint);
  refresh();
}

void SettingsScreen::CloseKeys() {
  stopWaiting();
  setActive(KeyPrompt, false);
  setActive(KeysScreen, false);
}

// The action is stored before the capture starts, because KeyPressed ignores keys while none is
// waiting.
void SettingsScreen::Rebind(int action) {
  if (action < 0 || action >= kInputActionCount) return;
  waiting_ = static_cast<InputAction>(action);
  setText(KeyPromptText, "Press the new key for " + actionLabel(*waiting_));
  setActive(KeyPrompt, true);
  engine().settings().captureKey([this](const std::string& key) { KeyPressed(key); });
}

void SettingsScreen::KeyPressed(const std::string& key) {
  if (!waiting_ || key.empty()) return;
  // Copied out first, since stopWaiting clears waiting_.
  const InputAction action = *waiting_;
  if (sameKey(key, "Escape")) {
    CancelRebind();
    return;
  }
  stopWaiting();
  setActive(KeyPrompt, false);
  KeyBindings& bindings = engine().settings().values().keys;
  // One key, one action: another action that had the key gives it up.
  std::string taken;
  for (int i = 0; i < kInputActionCount; ++i) {
    const auto other = static_cast<InputAction>(i);
    if (other == action) continue;
    auto keys = bindings.keys(other);
    // Works on a copy and writes it back only if the key was in it. An action that loses its sole
    // key is left with none.
    if (std::erase_if(keys, [&](const std::string& k) { return sameKey(k, key); }) > 0) {
      taken += (taken.empty() ? "" : ", ") + actionLabel(other);
      bindings.setKeys(other, std::move(keys));
    }
  }
  auto keys = bindings.keys(action);
  std::erase_if(keys, [&](const std::string& k) { return sameKey(k, key); });
  // An unchanged size means the key is new to this action, so it replaces the first one: with "A,
  // Left", pressing D gives "D, Left". If the action already had the key, nothing is dropped and
  // it only moves to the front: pressing Left gives "Left, A".
  if (!keys.empty() && keys.size() == bindings.keys(action).size()) keys.erase(keys.begin());
  keys.insert(keys.begin(), key);
  bindings.setKeys(action, std::move(keys));
  commit();
  std::string status = actionLabel(action) + ": " + keyList(bindings.keys(action));
  if (!taken.empty()) status += " (" + key + " was taken from " + taken + ")";
  setText(KeysStatus, status);
}

// Leaves the bindings untouched and puts the hint back in place of any earlier result.
void SettingsScreen::CancelRebind() {
  stopWaiting();
  setActive(KeyPrompt, false);
  setText(KeysStatus, kRebindHint);
}

// A pending rebinding is dropped first, so that its key can't alter the restored bindings.
void SettingsScreen::DefaultKeys() {
  stopWaiting();
  setActive(KeyPrompt, false);
  engine().settings().values().keys = KeyBindings();
  commit();
  setText(KeysStatus, "Every action has its first keys again.");
}

void SettingsScreen::ResetProgress() {
  setActive(ResetConfirm, true);
}

void SettingsScreen::ConfirmReset() {
  SavedProgress::reset(prefs());
  // Read back after the reset, so the menu shows the stored cash; MainMenu itself writes that text
  // only in start.
  setText(Coins, std::to_string(prefs().getInt(keys::TotalCash)));
  setActive(ResetConfirm, false);
  setActive(ResetDone, true);
}

void SettingsScreen::CancelReset() {
  setActive(ResetConfirm, false);
}

void SettingsScreen::CloseResetDone() {
  setActive(ResetDone, false);
}

// Does nothing unless a key is awaited, so every closing path can call it, even twice in a row.
void SettingsScreen::stopWaiting() {
  if (!waiting_) return;
  waiting_.reset();
  engine().settings().stopKeyCapture();
}

}  // namespace nh
