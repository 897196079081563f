#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/Input.h"
#include "platform/backend/InputSource.h"
#include "platform/kits/InputMapper.h"

namespace nh {

// The window's input: SDL's keyboard, mouse, touch and game controller events, turned into what
// the engine's Input holds each frame. The window loop hands every event to handle() and the
// engine calls poll() at the start of each frame; the InputMapper makes the driving axes and the
// action presses, and the game's side (DrivingControls) is reached through the hooks.
//
// The mouse is also a finger for the on-screen touch controls (its own finger id); touch events
// that SDL repeats as mouse events are taken once, as touches. Every position the game reads is
// in drawable pixels, as the picture and the UI are laid out. Controllers may be plugged in and
// out at any time.
class SdlInputSource : public InputSource {
 public:
  struct Hooks {
    std::function<bool()> driving;                  // the scene's driving controls show
    std::function<bool()> wheelSteering;            // the mobile control choice is the wheel
    std::function<void(InputAction, bool)> action;  // a press (true) or release
    std::function<void()> focusLost;                // the window lost the keyboard and mouse
    std::function<void(const Input&)> polled;       // after each poll: what the frame reads
  };
  // "Mouse X" per pixel the pointer moves while held (a drag across a 1280 window is 128).
  static constexpr float kMouseXPerPixel = 0.1f;
  static constexpr long long kMouseFinger = -1;  // the mouse's finger id for the touch controls

  // Starts SDL's game controller system, so controllers plugged in before or after come as
  // device events (without it SDL sends none).
  explicit SdlInputSource(KeyBindings keys = {});
  ~SdlInputSource() override;
  SdlInputSource(const SdlInputSource&) = delete;
  SdlInputSource& operator=(const SdlInputSource&) = delete;
  // The controllers open now.
  std::size_t padCount() const { return pads_.size(); }

  void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
  void setBindings(KeyBindings keys) { mapper_.setBindings(std::move(keys)); }
  // The window's size in screen points and its drawable's in pixels, which differ by the
  // display's density (2 on most high-density screens). The touch controls are laid out in
  // pixels, and the mouse's positions (points) and the touches' (shares of the window) are turned
  // into pixels. The window gives both at its start and whenever either changes.
  void setWindowSize(int pointsWidth, int pointsHeight, int pixelsWidth, int pixelsHeight);
  // A position in the window (points) as drawable pixels.
  Vec2 toPixels(float x, float y) const { return {x * densityX_, y * densityY_}; }
  InputMapper& mapper() { return mapper_; }
  const InputMapper& mapper() const { return mapper_; }

  // One event of the window's queue.
  void handle(const SDL_Event& event);
  // Start of a frame `dt` seconds long: what the events since the last frame did, into `input`;
  // the digital controls move by the frame's length (in a person's game that is the real time
  // since the last frame; in a script, its own frames, so a run of them is the same every time).
  void poll(Input& input, double dt) override;

  // SDL's name of a key ("W", "Up", "Left Shift"), as the bindings name keys.
  static std::string keyName(SDL_Keycode key);

 private:
  void finger(long long id, int phase, Vec2 position);  // phase 0 down, 1 move, 2 up

  InputMapper mapper_;
  Hooks hooks_;
  float width_ = 1280, height_ = 720;               // drawable pixels
  float densityX_ = 1, densityY_ = 1;               // drawable pixels per window point
  std::vector<std::pair<std::string, bool>> keys_;  // key changes since the last poll
  std::vector<bool> pointer_;                       // pointer downs (true) and ups, in order
  bool pointerHeld_ = false;
  Vec2 pointerAt_;
  float mouseDx_ = 0;  // pixels
  std::vector<Input::Touch> touches_;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  bool padSystem_ = false;  // SDL's game controller system started here
};

}  // namespace nh
