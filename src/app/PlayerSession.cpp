#include "app/PlayerSession.h"

#include <ostream>

#include "app/DrivingControls.h"
#include "app/SessionRecorder.h"
#include "backends/audio/SdlMixerAudio.h"
#include "backends/sdl/SdlInputSource.h"
#include "platform/core/Engine.h"

namespace nh {

namespace {

std::optional<std::pair<std::filesystem::file_time_type, std::uintmax_t>> fileStamp(
    const std::filesystem::path& path) {
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(path, ec);
  if (ec) return std::nullopt;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  return std::pair{time, size};
}

}  // namespace

PlayerSession::PlayerSession(EngineConfig& config, Options options, std::ostream& messages)
    : messages_(messages), options_(std::move(options)) {
  settings_ = Settings::load(options_.settingsPath, messages_);
  stamp_ = fileStamp(options_.settingsPath);
  auto input = std::make_unique<SdlInputSource>(settings_.keys);
  input_ = input.get();
  config.input = std::move(input);
  const auto clips = std::filesystem::path(options_.assetsDir) / "audio";
  if (options_.audioInBackground) {
    pendingAudio_ = std::async(std::launch::async, [this, clips] {
      return std::make_unique<SdlMixerAudio>(clips, audioMessages_);
    });
  } else {
    auto audio = std::make_unique<SdlMixerAudio>(clips, messages_);
    audio->setMasterVolume(settings_.masterVolume);
    audio_ = audio.get();
    config.audio = std::move(audio);
  }
  if (options_.record) {
    recordFile_.open(*options_.record, std::ios::trunc);
    if (recordFile_) {
      recorder_ = std::make_unique<SessionRecorder>(recordFile_);
    } else {
      messages_ << "nighthaul: cannot write the recording " << options_.record->string()
                << "; the session is not recorded\n";
    }
  }
}

PlayerSession::~PlayerSession() {
  if (pendingAudio_.valid()) pendingAudio_.wait();
}

void PlayerSession::finishAudio(EngineConfig& config) {
  if (!pendingAudio_.valid()) return;
  auto audio = pendingAudio_.get();
  messages_ << audioMessages_.str();
  audio->setMasterVolume(settings_.masterVolume);
  audio_ = audio.get();
  config.audio = std::move(audio);
}

void PlayerSession::attach(Engine& engine, WindowActions actions) {
  actions_ = std::move(actions);
  controls_ = std::make_unique<DrivingControls>(engine, recorder_.get());
  SdlInputSource::Hooks hooks;
  hooks.driving = [this] { return controls_->active(); };
  hooks.wheelSteering = [this] { return controls_->wheelSteering(); };
  hooks.action = [this](InputAction a, bool down) { onAction(a, down); };
  hooks.focusLost = [this] { controls_->pauseForFocusLoss(); };
  if (recorder_) hooks.polled = [this](const Input& input) { recorder_->input(input); };
  input_->setHooks(std::move(hooks));
  if (recorder_) recorder_->begin(engine);
}

void PlayerSession::onAction(InputAction action, bool down) {
  if (controls_->apply(action, down) || !down) return;
  if (action == InputAction::Pause && actions_.back) actions_.back();
}

const TouchControls& PlayerSession::touchControls() const {
  return input_->mapper().touch();
}

void PlayerSession::handle(const SDL_Event& event) {
  // The window's own keys act at once: the engine's frames, where the other actions arrive, stop
  // while an interstitial shows.
  if (event.type == SDL_KEYDOWN && !event.key.repeat) {
    for (InputAction a : settings_.keys.actionsOf(SdlInputSource::keyName(event.key.keysym.sym))) {
      if (a == InputAction::Fullscreen && actions_.fullscreen) actions_.fullscreen();
      if (a == InputAction::Screenshot && actions_.screenshot) actions_.screenshot();
    }
  }
  input_->handle(event);
}

void PlayerSession::frameDone(double seconds) {
  if (recorder_) recorder_->frame(seconds);
}

void PlayerSession::clicked(std::string_view objectPath) {
  if (recorder_) recorder_->command("click", objectPath);
}

void PlayerSession::adClosed() {
  if (recorder_) recorder_->command("close", "ad");
}

bool PlayerSession::saveSettings() {
  if (audio_) audio_->setMasterVolume(settings_.masterVolume);
  input_->setBindings(settings_.keys);
  const bool saved = settings_.save(options_.settingsPath, messages_);
  stamp_ = fileStamp(options_.settingsPath);
  return saved;
}

bool PlayerSession::reloadIfChanged() {
  const auto now = fileStamp(options_.settingsPath);
  if (!now || now == stamp_) return false;
  stamp_ = now;
  settings_ = Settings::load(options_.settingsPath, messages_);
  if (audio_) audio_->setMasterVolume(settings_.masterVolume);
  input_->setBindings(settings_.keys);
  return true;
}

}  // namespace nh
