/*
 * Ties a player's settings, input, sound and optional recording to the engine. useInput must come
 * before attach, handle, setWindowSize and touchControls, which use input_ unchecked. Sound may
 * arrive before or after attach, so audio_ is checked at each use. Input flows from handle() into
 * the input source, and its hooks bring actions back to onAction, which offers them to the driving
 * controls first.
 */
#include "app/PlayerSession.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

#include "app/DrivingControls.h"
#include "app/SessionRecorder.h"
#include "backends/audio/SdlMixerAudio.h"
#include "backends/sdl/SdlInputSource.h"
#include "platform/core/Engine.h"
#include "platform/kits/SimulatedAdNetwork.h"

namespace nh {

// settings_ is built from options_ and messages_, so the class must declare both before it.
PlayerSession::PlayerSession(Options options, std::ostream& messages)
    : messages_(messages),
      options_(std::move(options)),
      settings_(options_.settingsPath, messages_) {
  // The listener can run before input, sound or engine are known, which is why apply() checks
  // each.
  settings_.addListener([this](const Settings& s) { apply(s); });
  if (options_.record) {
    recordFile_.open(*options_.record, std::ios::trunc);
    if (recordFile_) {
      recorder_ = std::make_unique<SessionRecorder>(recordFile_);
    } else {
      // recorder_ stays null here, and the session runs on without it.
      messages_ << "nighthaul: cannot write the recording " << options_.record->string()
                << "; the session is not recorded\n";
    }
  }
}

PlayerSession::~PlayerSession() = default;

void PlayerSession::useInput(SdlInputSource& input) {
  input_ = &input;
}

void PlayerSession::soundOpened(SdlMixerAudio& audio, const std::string& said) {
  messages_ << said;
  audio_ = &audio;
  // Output that opens late catches up with the current volume and with any hold already set by
  // holdSound.
  audio_->setMasterVolume(settings_.values().masterVolume);
  audio_->setPaused(soundHeld_);
}

void PlayerSession::attach(Engine& engine, WindowActions actions) {
  actions_ = std::move(actions);
  engine_ = &engine;
  // Sets the starting value; apply() passes on later changes.
  if (options_.paceAds) {
    engine.adNetwork().setInterstitialPacing(settings_.values().interstitialPacing);
  }
  // Made before the hooks, which use controls_ without a check.
  controls_ = std::make_unique<DrivingControls>(engine, recorder_.get());
  SdlInputSource::Hooks hooks;
  hooks.driving = [this] { return controls_->active(); };
  hooks.wheelSteering = [this] { return controls_->wheelSteering(); };
  hooks.action = [this](InputAction a, bool down) { onAction(a, down); };
  hooks.focusLost = [this] { controls_->pauseForFocusLoss(); };
  // Without a recorder the hook stays empty.
  if (recorder_) hooks.polled = [this](const Input& input) { recorder_->input(input); };
  input_->setHooks(std::move(hooks));
  if (recorder_) recorder_->begin(engine);
}

void PlayerSession::onAction(InputAction action, bool down) {
  // Releases end here whatever apply() returns. A refused press is a Pause outside a drive, which
  // becomes the back action, or a window action that handle() deals with.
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
    // One key may be bound to several actions, so the loop does not stop at the first.
    for (InputAction a :
         settings_.values().keys.actionsOf(SdlInputSource::keyName(event.key.keysym.sym))) {
      if (a == InputAction::Fullscreen && actions_.fullscreen) actions_.fullscreen();
      if (a == InputAction::Screenshot && actions_.screenshot) actions_.screenshot();
    }
  }
  // Window keys are passed on too, so the input source sees the whole event stream.
  input_->handle(event);
}

void PlayerSession::setWindowSize(int pointsWidth, int pointsHeight, int pixelsWidth,
                                  int pixelsHeight) {
  input_->setWindowSize(pointsWidth, pointsHeight, pixelsWidth, pixelsHeight);
}

void PlayerSession::frameDone(double seconds) {
  if (recorder_) recorder_->frame(seconds);
}

void PlayerSession::holdSound(bool adOpen) {
  // Either reason is enough: closing an ad over a paused drive keeps the sound held. Before attach
  // there are no controls and only the ad counts.
  soundHeld_ = adOpen || (controls_ && controls_->paused());
  if (audio_) audio_->setPaused(soundHeld_);
}

void PlayerSession::clicked(std::string_view objectPath) {
  // Only records the click; carrying it out is the caller's part.
  if (recorder_) recorder_->command("click", objectPath);
}

void PlayerSession::keyCaptured(const std::string& key) {
  if (recorder_) recorder_->call("SettingsScreen", "KeyPressed", key);
}

void PlayerSession::adClosed() {
  if (recorder_) recorder_->command("close", "ad");
}

void PlayerSession::apply(const Settings& settings) {
  if (audio_) audio_->setMasterVolume(settings.masterVolume);
  if (input_) input_->setBindings(settings.keys);
  if (engine_ && options_.paceAds) {
    engine_->adNetwork().setInterstitialPacing(settings.interstitialPacing);
  }
}

bool PlayerSession::saveSettings() {
  return settings_.save();
}

bool PlayerSession::reloadIfChanged() {
  return settings_.reloadIfChanged();
}

}  // namespace nh
