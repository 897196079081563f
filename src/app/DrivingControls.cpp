#include "app/DrivingControls.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/GameSetup.h"
#include "app/RigRecovery.h"
#include "app/SessionRecorder.h"
#include "missions/GameManager.h"
#include "parking/GameManagerParking.h"
#include "platform/components/Button.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/kits/ChaseCamera.h"
#include "platform/kits/VehicleController.h"
#include "platform/kits/VehicleKit.h"

namespace nh {

namespace {

// Null, destroyed and hidden objects all count as not showing, so callers can pass manager fields
// unchecked.
bool shows(const SceneObject* o) {
  return o && !o->destroyed() && o->activeInHierarchy();
}

bool calls(const std::vector<ControlAction>& actions, std::string_view op) {
  for (const auto& a : actions) {
    if (a.kind == ControlAction::Kind::Call && a.op && a.op->name == op) return true;
  }
  return false;
}

}  // namespace

bool DrivingControls::active() const {
  // A panel over the controls (pause, wait, complete, failed, loading, a transition) takes the
  // input: Escape there is that panel's back, not another pause.
  const auto anyShows = [](const std::vector<SceneObject*>& panels) {
    return std::ranges::any_of(panels, [](const SceneObject* p) { return shows(p); });
  };
  // `mobile_Drag`, the touch steering surface, shows from the mission's start, under the loading
  // panel; it is steered on only while `ui` shows too.
  if (auto* game = engine_.findBehaviour<GameManager>()) {
    // When a GameManager exists its answer is final; the parking manager is asked only in scenes
    // without one.
    return shows(game->ui) && !anyShows(game->Panels_);
  }
  if (auto* park = engine_.findBehaviour<GameManagerParking>()) {
    return shows(park->parking_UI) && !anyShows(park->Panels);
  }
  return false;
}

bool DrivingControls::paused() const {
  const auto at = [](const std::vector<SceneObject*>& panels, int index) {
    return index < static_cast<int>(panels.size()) &&
           shows(panels[static_cast<std::size_t>(index)]);
  };
  if (auto* game = engine_.findBehaviour<GameManager>()) {
    return at(game->Panels_, GameManager::kPausePanel);
  }
  if (auto* park = engine_.findBehaviour<GameManagerParking>()) {
    return at(park->Panels, GameManagerParking::kPausePanel);
  }
  return false;
}

bool DrivingControls::wheelSteering() const {
  return engine_.vehicles().mobileControl() == VehicleKit::Control::Wheel;
}

template <class Pick>
Button* DrivingControls::findButton(Pick pick) const {
  // Roots are searched in order, so a match under `ui` wins over one under `mobile_Drag`. With
  // neither manager present both stay null and the result is nullptr.
  std::array<SceneObject*, 2> roots{};
  if (auto* game = engine_.findBehaviour<GameManager>()) {
    roots = {game->ui, game->mobile_Drag};
  } else if (auto* park = engine_.findBehaviour<GameManagerParking>()) {
    roots = {park->parking_UI, nullptr};
  }
  Button* found = nullptr;
  for (SceneObject* root : roots) {
    if (!shows(root) || found) continue;
    Scene::forEachIn(*root, [&](SceneObject& o) {
      // Returning here only skips one object, not the walk, so the `found` test is what keeps the
      // first match from being overwritten by later ones.
      if (found || !o.activeInHierarchy()) return;
      auto* b = o.get<Button>();
      if (b && b->selectable && b->isActiveAndEnabled() && pick(*b)) found = b;
    });
  }
  return found;
}

void DrivingControls::use(Button& button, int how) {
  // The path is taken before the button acts, because its actions may change the scene the path
  // describes.
  const std::string path = button.object()->path();
  switch (how) {
    case 0:
      if (recorder_) recorder_->command("click", path);
      button.click();
      break;
    case 1:
      if (recorder_) recorder_->command("press", path);
      button.press();
      break;
    default:
      if (recorder_) recorder_->command("release", path);
      button.release();
      break;
  }
  engine_.flush();  // as the console does after every action
}

void DrivingControls::pause() {
  // The scene's own pause operation, on its manager.
  Behaviour* manager = engine_.findBehaviour<GameManager>();
  if (!manager) manager = engine_.findBehaviour<GameManagerParking>();
  if (!manager) return;
  // The operation is looked up by name in the manager's registered class; an unregistered class or
  // a missing operation ends the call with nothing recorded.
  const ClassInfo* info = engine_.registry().find(manager->className());
  const OpInfo* op = info ? info->op("Puasegame") : nullptr;
  if (!op) return;
  if (recorder_) recorder_->command("call " + manager->className(), "Puasegame");
  op->call(*manager, OpArg{});
  engine_.flush();
}

bool DrivingControls::apply(InputAction action, bool down) {
  switch (action) {
    case InputAction::Pause:
      if (!active()) return false;
      if (down) pause();
      return true;
    case InputAction::Horn:
      if (down && !heldHorn_) {
        heldHorn_ = findButton([](const Button& b) { return !b.onPress.empty(); });
        if (heldHorn_) use(*heldHorn_, 1);
      } else if (!down && heldHorn_) {
        Button* horn = heldHorn_;
        heldHorn_ = nullptr;
        // A horn gone with its scene has nothing to release.
        if (findButton([horn](const Button& b) { return &b == horn; })) use(*horn, 2);
      }
      return true;
    case InputAction::Music:
      if (down) {
        Button* music = findButton([](const Button& b) {
          return calls(b.onClick, "TruckMusciStop") || calls(b.onClick, "TruckMusicPlay");
        });
        if (music) use(*music, 0);
      }
      return true;
    case InputAction::IndicatorLeft:
    case InputAction::IndicatorRight:
    case InputAction::Hazards: {
      if (!down || !active()) return true;
      SceneObject* truck = selectedTruck(engine_);
      auto* vc = truck ? truck->get<VehicleController>() : nullptr;
      if (!vc) return true;
      const Indicator want = action == InputAction::IndicatorLeft    ? Indicator::Left
                             : action == InputAction::IndicatorRight ? Indicator::Right
                                                                     : Indicator::Both;
      // Pressing the lit one again switches it off.
      const Indicator next = vc->indicator() == want ? Indicator::Off : want;
      if (recorder_) recorder_->command("set indicator", indicatorName(next));
      vc->setIndicator(next);
      return true;
    }
    case InputAction::Recover:
      // Only in a drive: a panel over the controls (the finish's, a failure's) holds the rig.
      if (!down || !active()) return true;
      if (RigRecovery::recover(engine_).empty() && recorder_) recorder_->command("recover");
      engine_.flush();
      return true;
    case InputAction::CameraView:
      // The next view of the chase camera rig; only what the renderer shows changes.
      if (down && active()) {
        for (ChaseCamera* rig : engine_.active<ChaseCamera>()) {
          if (!rig->object()->destroyed()) rig->nextView();
        }
      }
      return true;
    case InputAction::Fullscreen:
    case InputAction::Screenshot:
      return false;
    default:
      return true;  // the driving axes reach the game through Input
  }
}

void DrivingControls::pauseForFocusLoss() {
  // The check keeps a focus loss from pausing again over a panel that is already open.
  if (active()) pause();
}

}  // namespace nh
