#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/services/PlayerSettings.h"
#include "platform/services/Settings.h"

namespace nh {

class DrivingControls;
class Engine;
class SdlInputSource;
class SdlMixerAudio;
class SessionRecorder;
class TouchControls;

// The player's side of a run in a window: their settings file, the sound output, the controls
// (keyboard, gamepad, touch) and, with --record, the session's recording. Made before the engine:
// the game's root (GameRoot) makes the engine's input and sound for it, hands them over and gives
// the engine its settings; attached once the engine exists. The window loop hands it every SDL
// event and tells it of every frame that ran.
class PlayerSession {
 public:
  struct Options {
    std::string assetsDir;  // sound clips are under assetsDir/audio
    std::filesystem::path settingsPath = Settings::defaultPath();
    std::optional<std::filesystem::path> record;  // --record FILE
    // Opens the sound device on a thread of its own while the window opens and its first frames
    // are drawn (it can take a good part of the launch); the engine starts with a stand-in
    // (LateAudio) that hands over to the device when it is open.
    bool audioInBackground = false;
    // The ad network paces its interstitials as the settings say (a player's window); a scripted
    // run keeps it filling every call, as the console does.
    bool paceAds = false;
  };
  // What the window itself does for a key: F11, F12, and Escape or B where no drive runs. The
  // fullscreen and screenshot keys act as they are pressed, also while the game's frames wait.
  struct WindowActions {
    std::function<void()> fullscreen;
    std::function<void()> screenshot;
    std::function<void()> back;
  };

  // Reads the settings (a missing or bad file: one message, defaults; the session keeps them and
  // must outlive the engine). A recording file that cannot be written is reported and the
  // session runs unrecorded.
  PlayerSession(Options options, std::ostream& messages);
  ~PlayerSession();
  PlayerSession(const PlayerSession&) = delete;
  PlayerSession& operator=(const PlayerSession&) = delete;

  const Options& options() const { return options_; }
  std::ostream& messages() { return messages_; }
  // The input made for the session (owned by the engine), before the engine's first frame.
  void useInput(SdlInputSource& input);
  // The sound device, when it is open (owned by the engine); `said` is what it printed while
  // opening on a thread of its own.
  void soundOpened(SdlMixerAudio& audio, const std::string& said = {});

  // Once the engine exists, before its first scene: the driving controls, and the recording's
  // head (the recorded session starts with `boot`).
  void attach(Engine& engine, WindowActions actions);

  void handle(const SDL_Event& event);
  // The window's size in points and its drawable's in pixels: at its start and whenever either
  // changes (the touch controls are laid out for it).
  void setWindowSize(int pointsWidth, int pointsHeight, int pixelsWidth, int pixelsHeight);
  // After each engine frame of `seconds`.
  void frameDone(double seconds);
  // Once a loop turn, whether or not the engine's frame ran: the game's sounds hold while an
  // interstitial shows (`adOpen`) or the scene's pause panel does.
  void holdSound(bool adOpen);
  // A button the player clicked on screen (the UI's hit test), recorded before it runs.
  void clicked(std::string_view objectPath);
  // The player closed the window's interstitial; recorded as `close ad`.
  void adClosed();
  // A key the settings screen took for a binding (it waited for one); recorded as the console's
  // way of handing it the key.
  void keyCaptured(const std::string& key);

  Settings& settings() { return settings_.values(); }
  PlayerSettings& playerSettings() { return settings_; }
  // Writes the settings (call when the player changed one: the window mode, its size); the sound
  // and keys take them at once, and so does every other listener (the window).
  bool saveSettings();
  // Reads the settings file again when it changed on disk since it was last read or written here
  // (the player edited it while playing): true when it did, with the sound and keys applied and
  // the other listeners told.
  bool reloadIfChanged();

  bool recording() const { return recorder_ != nullptr; }
  // The on-screen touch controls, for the UI to draw where they are and how the wheel stands.
  const TouchControls& touchControls() const;

 private:
  void onAction(InputAction action, bool down);
  // The settings' sound volume, keys and ad pacing, onto what the session drives.
  void apply(const Settings& settings);

  std::ostream& messages_;
  Options options_;
  PlayerSettings settings_;
  Engine* engine_ = nullptr;
  SdlInputSource* input_ = nullptr;  // owned by the engine; given before the engine is made
  SdlMixerAudio* audio_ = nullptr;   // owned by the engine; null until the device is open
  std::unique_ptr<DrivingControls> controls_;
  std::ofstream recordFile_;
  std::unique_ptr<SessionRecorder> recorder_;
  WindowActions actions_;
  bool soundHeld_ = false;  // what holdSound last asked for
};

}  // namespace nh
