#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "backends/sdl/SdlWindow.h"
#include "platform/core/EngineConfig.h"

namespace nh {

class Engine;
class GlRenderer;
class PlayerSession;
class PlayerSettings;
class SimulatedAdNetwork;

// The one place where a run of the game is put together: every backend is made here, then the
// engine on them, so the engine has its backends from its first frame and knows none of them by
// name. Every run has the game's classes, its scenes and the Bullet physics world
// (gameEngineConfig, which starts from the headless backends); a player's session adds its input
// and sound; a window adds its OpenGL renderer.
class GameRoot {
 public:
  struct Parts {
    std::string assetsDir;
    bool headless = true;                     // no player at the window (Device::Mode)
    bool echoErrors = true;                   // see EngineConfig::echoErrors
    std::unique_ptr<PreferenceStore> prefs;   // an in-memory store when empty
    std::shared_ptr<SimulatedAdNetwork> ads;  // a new one when empty
    PlayerSettings* settings = nullptr;       // a headless run's settings file (EngineConfig)
    PlayerSession* session = nullptr;         // a player's window: its input, sound, settings
    // A window opened before the engine: the engine draws into it from its first frame.
    std::unique_ptr<SdlWindow> window;
  };

  // A window that cannot draw (no OpenGL 3.3 context) is closed, with the reason in `error`,
  // and the run goes on with the headless renderer.
  GameRoot(Parts parts, std::string& error);
  ~GameRoot();
  GameRoot(const GameRoot&) = delete;
  GameRoot& operator=(const GameRoot&) = delete;

  Engine& engine() { return *engine_; }
  // The window and the renderer that draws into it; both null without a window that draws.
  SdlWindow* window() { return window_.get(); }
  GlRenderer* renderer() { return gl_; }

  // The player's input and sound for `session`, and its settings, into `config`. The sound
  // device opens on a thread of its own when the session's options say so (LateAudio).
  static void addSession(EngineConfig& config, PlayerSession& session);
  // The OpenGL renderer of the window whose context is current; null, with the reason in
  // `error`, when it cannot draw.
  static std::unique_ptr<GlRenderer> windowRenderer(std::string& error);

 private:
  std::unique_ptr<SdlWindow> window_;  // first: its GL context outlives the engine's GL objects
  GlRenderer* gl_ = nullptr;           // owned by the engine
  std::unique_ptr<Engine> engine_;
};

}  // namespace nh
