/*
 * Supplies the configuration that GameRoot builds on, and finds the player's truck for code such
 * as DrivingControls. The class registration goes into the configuration as a function for the
 * engine to call.
 */
#include "app/GameSetup.h"

#include "ads/AdsClasses.h"
#include "audio/AudioClasses.h"
#include "backends/bullet/BulletPhysics.h"
#include "backends/headless/HeadlessConfig.h"
#include "behaviours/BehavioursClasses.h"
#include "frontend/FrontendClasses.h"
#include "frontend/Garage.h"
#include "missions/GameManager.h"
#include "missions/MissionsClasses.h"
#include "parking/GameManagerParking.h"
#include "parking/ParkingClasses.h"
#include "platform/core/SceneAccess.h"
#include "platform/kits/VehicleController.h"
#include "platform/kits/VehicleKit.h"
#include "platform/ui/UiClasses.h"
#include "state/StateClasses.h"

namespace nh {

void registerGameClasses(Registry& registry) {
  registerStateClasses(registry);
  registerAudioClasses(registry);
  registerAdsClasses(registry);
  registerFrontendClasses(registry);
  registerMissionsClasses(registry);
  registerParkingClasses(registry);
  registerBehavioursClasses(registry);
  registerUiClasses(registry);
}

EngineConfig gameEngineConfig(const std::string& assetsDir, bool headless) {
  // Later assignments replace single parts of the headless set. The scenes path is plain
  // concatenation: "assets" gives "assets/scenes".
  EngineConfig config = headlessConfig();
  config.headless = headless;
  config.scenesDir = assetsDir + "/scenes";
  config.registerClasses = registerGameClasses;
  // The game always drives on the real physics world, headless too.
  config.physics = std::make_unique<BulletPhysics>();
  return config;
}

// The first manager found decides, mission before parking, even when its list yields null; the
// vehicle kit is asked only without either. Both Player lists are read with Garage::_index, so
// they must keep the same truck order.
SceneObject* selectedTruck(Engine& engine) {
  if (auto* game = engine.findBehaviour<GameManager>())
    return safe::at(game->Player, Garage::_index);
  if (auto* park = engine.findBehaviour<GameManagerParking>())
    return safe::at(park->Player, Garage::_index);
  if (VehicleController* current = engine.vehicles().current()) return current->object();
  return nullptr;
}

}  // namespace nh
