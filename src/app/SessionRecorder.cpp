/*
 * Turns a play session into text lines on the caller's stream. After begin has written the head,
 * input and the control calls append their lines, and frame closes the group with its time step.
 * The axis and pointer state kept between calls lets input write only differences, so one recorder
 * serves one stream from its start.
 */
#include "app/SessionRecorder.h"

#include <charconv>
#include <ostream>

#include "platform/backend/Input.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/services/Device.h"

namespace nh {

namespace {

// The order fixes which slot of axes_ holds each axis's last written value.
constexpr std::array<const char*, 3> kAxes{"Horizontal", "Vertical", "Handbrake"};

}  // namespace

// Empty text becomes a pair of quotes, so the argument still takes a place on the line.
std::string SessionRecorder::word(std::string_view text) {
  // A space, a quote or a leading '#' would split or end the word; nothing else needs quotes.
  if (text.empty() || text.find_first_of(" \t\"") != std::string_view::npos || text[0] == '#') {
    return "\"" + std::string(text) + "\"";
  }
  return std::string(text);
}

void SessionRecorder::begin(Engine& engine) {
  out_ << "# Night Haul session, recorded with nighthaul --record; replay it with\n"
          "#   nighthaul --headless --script FILE --prefs COPY-OF-THE-STORE-IT-STARTED-WITH\n"
       << "set memory-mb " << engine.device().memoryMB() << "\n"
       << "boot" << std::endl;
}

void SessionRecorder::input(const Input& input) {
  for (std::size_t i = 0; i < kAxes.size(); ++i) {
    const float v = input.axis(kAxes[i]);
    // The slots start at 0, so an axis at rest from the start writes nothing.
    if (v == axes_[i]) continue;
    axes_[i] = v;
    out_ << "set axis " << kAxes[i] << ' ' << formatFloat(v) << '\n';
  }
  // The pointer: a new press, a release; its movement is one frame's.
  if (input.pointerPressedThisFrame()) {
    out_ << "set pointer down\n";
  } else if (pointerHeld_ && !input.pointerHeld()) {
    out_ << "set pointer up\n";
  }
  pointerHeld_ = input.pointerHeld();
  // Unlike the axes above, this is compared with 0, not the last value: equal movement in two
  // frames gives two lines.
  if (const float dx = input.axis("Mouse X"); dx != 0)
    out_ << "set axis Mouse X " << formatFloat(dx) << '\n';
}

void SessionRecorder::command(std::string_view command, std::string_view argument) {
  out_ << command << ' ' << word(argument) << '\n';
}

void SessionRecorder::command(std::string_view command) {
  out_ << command << '\n';
}

void SessionRecorder::call(std::string_view target, std::string_view operation,
                           std::string_view text) {
  out_ << "call " << target << ' ' << operation << ' ' << text << '\n';
}

void SessionRecorder::frame(double seconds) {
  // The shortest text that reads back as exactly this double.
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, seconds);
  // to_chars adds no terminator, so r.ptr marks the end; endl also flushes the input lines
  // buffered before this one.
  out_ << "frame " << std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)) << std::endl;
}

}  // namespace nh
