#pragma once

#include <string>

#include "platform/core/Engine.h"

namespace nh {

// Registers every class of the game (engine components are registered by the engine itself).
void registerGameClasses(Registry& registry);

// An engine configured for the game: the game's classes, the scenes under `assetsDir/scenes`, the
// Bullet physics world and the headless audio, renderer and input (GameRoot gives a window's run
// its own).
EngineConfig gameEngineConfig(const std::string& assetsDir, bool headless);

// The selected truck of the active driving scene (mission or parking), or the vehicle kit's
// current truck when no driving scene is active; nullptr when there is none.
SceneObject* selectedTruck(Engine& engine);

}  // namespace nh
