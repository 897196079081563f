#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/Settings.h"

namespace nh {

// The player's settings of this machine as the running game holds them: the values, the file
// they are saved in (none for a headless run that was given no file: its changes last for the run
// only), and who applies them (the window: size, mode, vsync, resolution scale; the sound: the
// master volume; the keyboard: the bindings; the device: the quality level). The settings screen
// changes them through here, and so does the window (F11, a resized window).
class PlayerSettings {
 public:
  using Listener = std::function<void(const Settings&)>;
  // What a key press waiting for a binding is handed: the window system's key name.
  using KeyCapture = std::function<void(const std::string& key)>;

  // The defaults, kept for the run only.
  PlayerSettings() = default;
  // Reads `path` (a missing or bad file: one message on `messages`, the defaults).
  PlayerSettings(std::filesystem::path path, std::ostream& messages);

  Settings& values() { return values_; }
  const Settings& values() const { return values_; }
  const std::optional<std::filesystem::path>& path() const { return path_; }

  // Writes the file (when there is one) and tells every listener. False, with one message, when
  // the file cannot be written; the values hold for the run all the same.
  bool save();
  // Reads the file again when its bytes changed since it was last read or written here (the player
  // edited it while playing); true when it did, and every listener has been told.
  bool reloadIfChanged();

  // Told of the values after every save and reload; the number removes it again.
  int addListener(Listener listener);
  void removeListener(int id);

  // A screen that waits for the player to press the key of a binding. While one waits, the window
  // hands it the next key pressed (Escape included, which the screen takes as cancel) and nothing
  // else sees that key. Stopped by the screen when it is done or goes away.
  void captureKey(KeyCapture capture) { capture_ = std::move(capture); }
  void stopKeyCapture() { capture_ = nullptr; }
  bool capturingKey() const { return static_cast<bool>(capture_); }
  // The window's key press while a screen waits; false when none waits.
  bool keyPressed(const std::string& key);

 private:
  void tell();

  Settings values_;
  std::optional<std::filesystem::path> path_;
  std::ostream* messages_ = nullptr;
  // A hash of the file's bytes when last read or written here (none: no file).
  std::optional<std::uint64_t> stamp_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextListener_ = 1;
  KeyCapture capture_;
};

}  // namespace nh
