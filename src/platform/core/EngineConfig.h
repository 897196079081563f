#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/AudioOutput.h"
#include "platform/backend/EngineSystem.h"
#include "platform/backend/InputSource.h"
#include "platform/backend/PhysicsWorld.h"
#include "platform/backend/Renderer.h"
#include "platform/core/SceneLoader.h"
#include "platform/services/PreferenceStore.h"

namespace nh {

class PlayerSettings;
class Registry;
class SimulatedAdNetwork;

// What an engine is given. The four backends are made before the engine by whoever composes the
// run (the headless ones: headlessConfig() in backends/headless); the engine knows only their
// interfaces and refuses a config that lacks one.
struct EngineConfig {
  bool headless = true;
  std::string scenesDir;                   // folder of build.json and the scene files
  std::unique_ptr<PreferenceStore> prefs;  // an in-memory store when empty
  std::unique_ptr<PhysicsWorld> physics;
  std::unique_ptr<AudioOutput> audio;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<InputSource> input;
  // The simulated ad network, attached to the engine's log and real-time clock; a new one when
  // empty. Whoever made it may keep it too (the console's `set ads` words act on it).
  std::shared_ptr<SimulatedAdNetwork> ads;
  // More systems that get the lifecycle hooks, after physics, audio and renderer (the window's UI
  // is not one: it reads the engine's lists when it builds a picture).
  std::vector<std::unique_ptr<EngineSystem>> systems;
  // Registers the game's classes (the engine registers its own components first).
  std::function<void(Registry&)> registerClasses;
  bool echoErrors = true;  // error lines also to standard error (the console prints its own)
  // Scene files parsed once and shared with other engines (see SceneLoader); none when empty.
  std::shared_ptr<SceneLoader::ParsedFiles> parsedScenes;
  // The player's settings of this machine, owned by whoever made them (the window's session, or a
  // headless run given a settings file) and outliving the engine; when null the engine keeps the
  // defaults for the run, saved nowhere.
  PlayerSettings* settings = nullptr;
};

}  // namespace nh
