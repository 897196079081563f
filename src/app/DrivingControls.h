#pragma once

#include "platform/kits/KeyBindings.h"

namespace nh {

class Button;
class Engine;
class SceneObject;
class SessionRecorder;

// Where the window's controls meet the game's scenes. The keys, gamepad and touch controls drive
// only while the active scene shows its driving controls (the mission scene's `ui`, the parking
// scene's `parking_UI`) and no panel covers them; then the other driving actions go where the
// scene's own controls go: the horn button, the music button that shows, the scene's pause and
// the truck's indicators; recover puts a stuck rig back on its route (RigRecovery). Everything it
// does is also written to the recorder, when there is one, as the console command that does the
// same.
class DrivingControls {
 public:
  explicit DrivingControls(Engine& engine, SessionRecorder* recorder = nullptr)
      : engine_(engine), recorder_(recorder) {}

  // The scene's driving controls show and no panel of the scene covers them.
  bool active() const;
  // Carries out a pressed (`down`) or released action. Returns false for one that is not the
  // game's to take here: Fullscreen and Screenshot (the window's), and Pause when no drive runs
  // (then it is the screen's back button).
  bool apply(InputAction action, bool down);
  // The scene's pause panel shows: the game's sounds hold meanwhile.
  bool paused() const;
  // The window lost focus: a running drive pauses through the scene's own pause.
  void pauseForFocusLoss();
  // The vehicle kit's mobile control choice is the steering wheel (else left and right buttons).
  bool wheelSteering() const;

 private:
  // The first button of the driving controls, active and selectable, that `pick` accepts.
  template <class Pick>
  Button* findButton(Pick pick) const;
  void pause();
  void use(Button& button, int how);  // 0 click, 1 press, 2 release

  Engine& engine_;
  SessionRecorder* recorder_;
  Button* heldHorn_ = nullptr;  // the horn pressed, until released
};

}  // namespace nh
