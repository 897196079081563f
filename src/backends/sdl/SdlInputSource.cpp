/*
 * Gathers window events between frames and hands them to the engine once a frame. handle() passes
 * key, finger and controller changes to the InputMapper at once, and also queues key, pointer and
 * touch changes for the engine's Input. poll() then replays those queues and asks the mapper for
 * the frame's action edges, which go out through the hooks. Until a driving hook is set, poll()
 * returns at once and the queues wait.
 */
#include "backends/sdl/SdlInputSource.h"

#include <algorithm>

#include "platform/backend/Input.h"

namespace nh {

namespace {

constexpr float kAxisScale = 1.0f / 32767;  // SDL's controller axes are -32768..32767

// Gives nothing for a button that has no PadButton here, and handle() then ignores the event.
std::optional<InputMapper::PadButton> padButton(Uint8 b) {
  using B = InputMapper::PadButton;
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return B::A;
    case SDL_CONTROLLER_BUTTON_B:
      return B::B;
    case SDL_CONTROLLER_BUTTON_X:
      return B::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return B::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return B::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return B::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return B::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return B::RightShoulder;
    default:
      return std::nullopt;
  }
}

}  // namespace

SdlInputSource::SdlInputSource(KeyBindings keys) : mapper_(std::move(keys)) {
  // No controller is no fault: keys and touch still drive.
  padSystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlInputSource::~SdlInputSource() {
  // Controllers are closed while their subsystem still runs. The quit below pairs with a start
  // that succeeded, since SDL counts the starts of a subsystem.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (padSystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::string SdlInputSource::keyName(SDL_Keycode key) {
  return SDL_GetKeyName(key);
}

void SdlInputSource::setWindowSize(int pointsWidth, int pointsHeight, int pixelsWidth,
                                   int pixelsHeight) {
  // At least 1 on every side, so the densities never divide by zero. A window 1280 points wide
  // with 2560 pixels gets a density of 2.
  width_ = static_cast<float>(std::max(pixelsWidth, 1));
  height_ = static_cast<float>(std::max(pixelsHeight, 1));
  densityX_ = width_ / static_cast<float>(std::max(pointsWidth, 1));
  densityY_ = height_ / static_cast<float>(std::max(pointsHeight, 1));
  TouchControls& t = mapper_.touch();
  if (t.screenWidth() != width_ || t.screenHeight() != height_) t.setScreenSize(width_, height_);
}

// Each change goes two ways: to the mapper for the on-screen controls, and into the queue that
// poll() gives to Input.
void SdlInputSource::finger(long long id, int phase, Vec2 p) {
  if (phase == 0) mapper_.fingerDown(id, p);
  if (phase == 1) mapper_.fingerMove(id, p);
  if (phase == 2) mapper_.fingerUp(id);
  Input::Touch touch;
  touch.id = static_cast<int>(id);
  touch.position = p;
  touch.phase = phase == 0   ? Input::Touch::Phase::Began
                : phase == 1 ? Input::Touch::Phase::Moved
                             : Input::Touch::Phase::Ended;
  touches_.push_back(touch);
}

void SdlInputSource::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key sends repeats; dropping them leaves one press and one release.
      if (e.key.repeat) break;
      const std::string name = keyName(e.key.keysym.sym);
      if (name.empty()) break;
      const bool down = e.type == SDL_KEYDOWN;
      if (down) {
        mapper_.keyDown(name);
      } else {
        mapper_.keyUp(name);
      }
      keys_.emplace_back(name, down);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also reports touches as mouse events under this id; they are already taken as finger
      // events below.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      pointerAt_ = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      pointer_.push_back(down);
      finger(kMouseFinger, down ? 0 : 2, pointerAt_);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      pointerAt_ = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      mouseDx_ += static_cast<float>(e.motion.xrel);
      // The mouse finger is down only while the left button is, so plain hovering moves the
      // pointer but no finger.
      if (e.motion.state & SDL_BUTTON_LMASK) finger(kMouseFinger, 1, pointerAt_);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touch positions come as shares of the window's size: of the drawable's, in pixels.
      const Vec2 p{e.tfinger.x * width_, e.tfinger.y * height_};
      const int phase = e.type == SDL_FINGERDOWN ? 0 : e.type == SDL_FINGERMOTION ? 1 : 2;
      finger(static_cast<long long>(e.tfinger.fingerId), phase, p);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // An added event carries a device index, a removed one an instance id. The map is keyed by
      // the instance id so that the removal finds its controller.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      mapper_.padRemoved();  // whatever it held lets go
      break;
    case SDL_CONTROLLERAXISMOTION: {
      // The lowest reading, -32768, scales to just past -1, so it is clamped.
      const float v = std::clamp(e.caxis.value * kAxisScale, -1.0f, 1.0f);
      using A = InputMapper::PadAxis;
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          mapper_.padAxis(A::LeftX, v);
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          mapper_.padAxis(A::LeftY, v);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          // Readings below zero count as a released trigger, which keeps the value in 0..1.
          mapper_.padAxis(A::LeftTrigger, std::max(0.0f, v));
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          mapper_.padAxis(A::RightTrigger, std::max(0.0f, v));
          break;
        default:
          break;
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (auto b = padButton(e.cbutton.button)) {
        mapper_.padButton(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
      }
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Nothing stays held while the window is away; the drive pauses.
        mapper_.releaseKeys();
        mapper_.releaseFingers();
        // A release is queued if the pointer is held or the last queued change is a press, so a
        // press still waiting in the queue gets its release too.
        if (pointerHeld_ || (!pointer_.empty() && pointer_.back())) pointer_.push_back(false);
        if (hooks_.focusLost) hooks_.focusLost();
      }
      break;
    default:
      break;
  }
}

void SdlInputSource::poll(Input& input, double dt) {
  // Not wired to a game yet (a run without a window): the console's own settings stand.
  if (!hooks_.driving) return;
  for (const auto& [name, down] : keys_) input.setKey(name, down);
  keys_.clear();
  // One pointer change a frame, so a click shorter than a frame still presses and releases.
  if (!pointer_.empty()) {
    // With a press and a release queued, this poll reports Down and the next one Up.
    pointerHeld_ = pointer_.front();
    input.setPointer(pointerHeld_ ? Input::Pointer::Down : Input::Pointer::Up);
    pointer_.erase(pointer_.begin());
  }
  input.setPointerPosition(pointerAt_);
  // Uses the held state set just above. A move of 30 gives 3 while held and 0 otherwise; the sum
  // is cleared either way, so movement from before a press is not carried into the drag.
  input.setAxis("Mouse X", pointerHeld_ ? mouseDx_ * kMouseXPerPixel : 0);
  mouseDx_ = 0;
  for (const Input::Touch& t : touches_) input.setTouch(t);
  touches_.clear();

  // The steering choice is set before update() runs, so a change counts from this frame.
  if (hooks_.wheelSteering) {
    mapper_.setTouchSteering(hooks_.wheelSteering() ? TouchControls::Steering::Wheel
                                                    : TouchControls::Steering::Buttons);
  }
  const bool driving = hooks_.driving ? hooks_.driving() : false;
  for (const InputMapper::Edge& edge : mapper_.update(dt, driving, input)) {
    if (hooks_.action) hooks_.action(edge.action, edge.down);
  }
  // Comes last, so the hook sees Input after the keys, pointer, touches and mapper have all had
  // their turn.
  if (hooks_.polled) hooks_.polled(input);
}

}  // namespace nh
