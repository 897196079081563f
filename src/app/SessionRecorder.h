#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <string_view>

namespace nh {

class Engine;
class Input;

// Writes a session as a console script (docs/console.md) that `nighthaul --headless --script
// FILE` replays to the same state: the start, then for every frame the inputs that changed and
// the controls used since the last frame, then `frame SECONDS` with that frame's own time step.
// Every line is flushed as it is written, so a session that crashes keeps what led up to it.
//
// The replay starts from the preference store it is given; to reach the same saved state, replay
// on a copy of the store the session started with (a fresh one for a fresh session).
class SessionRecorder {
 public:
  explicit SessionRecorder(std::ostream& out) : out_(out) {}

  // The script's head: a comment, the device memory the game read, and `boot`.
  void begin(Engine& engine);
  // The axes and pointer as the frame about to run reads them; only changes are written.
  void input(const Input& input);
  // A control used: `command` and its argument (a path is quoted when it holds spaces).
  void command(std::string_view command, std::string_view argument);
  // A control used that takes no argument (`recover`).
  void command(std::string_view command);
  // An operation called with a text, as `call TARGET OPERATION TEXT` (the text is the rest of
  // the line, so it may hold spaces).
  void call(std::string_view target, std::string_view operation, std::string_view text);
  // The frame of `seconds` that just ran.
  void frame(double seconds);

  // A REF or text as one console word.
  static std::string word(std::string_view text);

 private:
  std::ostream& out_;
  // Last written: Horizontal, Vertical, Handbrake.
  std::array<float, 3> axes_{};
  bool pointerHeld_ = false;
};

}  // namespace nh
