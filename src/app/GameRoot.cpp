/*
 * Puts a run together in a fixed order: the base configuration, the caller's parts, the session's
 * input and sound, the window's renderer, and last the engine. Moving the configuration into the
 * engine hands over the backends, so gl_ stays a plain pointer. A renderer that fails to start
 * costs the run its window but does not stop it.
 */
#include "app/GameRoot.h"

#include <filesystem>
#include <future>
#include <sstream>
#include <utility>

#include "app/GameSetup.h"
#include "app/LateAudio.h"
#include "app/PlayerSession.h"
#include "backends/audio/SdlMixerAudio.h"
#include "backends/gl/GlRenderer.h"
#include "backends/sdl/SdlInputSource.h"
#include "backends/sdl/SdlWindow.h"
#include "platform/core/Engine.h"
#include "platform/kits/SimulatedAdNetwork.h"

namespace nh {

GameRoot::GameRoot(Parts parts, std::string& error) : window_(std::move(parts.window)) {
  EngineConfig config = gameEngineConfig(parts.assetsDir, parts.headless);
  config.echoErrors = parts.echoErrors;
  config.prefs = std::move(parts.prefs);
  config.ads = std::move(parts.ads);
  config.settings = parts.settings;
  // Comes after the parts' settings: addSession overwrites config.settings, so the session's win
  // when both are given.
  if (parts.session) addSession(config, *parts.session);
  if (window_) {
    auto gl = windowRenderer(error);
    if (gl) {
      // Taken before the move below, which leaves `gl` null.
      gl_ = gl.get();
      config.renderer = std::move(gl);
    } else {
      window_.reset();
    }
  }
  engine_ = std::make_unique<Engine>(std::move(config));
}

GameRoot::~GameRoot() {
  engine_.reset();  // its GL objects while the window's context is there
  window_.reset();
}

void GameRoot::addSession(EngineConfig& config, PlayerSession& session) {
  config.settings = &session.playerSettings();
  auto input = std::make_unique<SdlInputSource>(session.settings().keys);
  session.useInput(*input);
  config.input = std::move(input);
  const auto clips = std::filesystem::path(session.options().assetsDir) / "audio";
  if (session.options().audioInBackground) {
    // The engine draws its first frames with a stand-in; the device joins when it is open. The
    // thread's lines wait in a buffer of their own, which outlives whichever end goes first.
    auto said = std::make_shared<std::ostringstream>();
    // The thread gets copies of `said` and `clips` and no reference to the session, so it never
    // writes to the session's messages.
    auto opening = std::async(std::launch::async, [said, clips]() -> std::unique_ptr<AudioOutput> {
      return std::make_unique<SdlMixerAudio>(clips, *said);
    });
    config.audio =
        std::make_unique<LateAudio>(std::move(opening), [&session, said](AudioOutput& out) {
          // The cast holds because the future above yields nothing but an SdlMixerAudio. LateAudio
          // calls this after get(), when the thread has finished writing `said`. The session is
          // held by reference and must still exist then.
          session.soundOpened(static_cast<SdlMixerAudio&>(out), said->str());
        });
  } else {
    auto audio = std::make_unique<SdlMixerAudio>(clips, session.messages());
    // No text is passed: this constructor was given the session's own stream.
    session.soundOpened(*audio);
    config.audio = std::move(audio);
  }
}

std::unique_ptr<GlRenderer> GameRoot::windowRenderer(std::string& error) {
  auto gl = std::make_unique<GlRenderer>();
#ifdef __EMSCRIPTEN__
  const auto dialect = GlProgram::Dialect::Es300;  // WebGL 2
#else
  const auto dialect = GlProgram::Dialect::Core33;
#endif
  if (!gl->init(dialect, error)) return nullptr;
  return gl;
}

}  // namespace nh
