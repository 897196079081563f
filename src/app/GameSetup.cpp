#include "app/GameSetup.h"

#include "ads/AdsClasses.h"
#include "audio/AudioClasses.h"
#include "behaviours/BehavioursClasses.h"
#include "frontend/FrontendClasses.h"
#include "missions/MissionsClasses.h"
#include "parking/ParkingClasses.h"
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
}

EngineConfig gameEngineConfig(const std::string& assetsDir, bool headless) {
  EngineConfig config;
  config.headless = headless;
  config.scenesDir = assetsDir + "/scenes";
  config.registerClasses = registerGameClasses;
  return config;
}

SceneObject* selectedTruck(Engine& engine) {
  if (VehicleController* current = engine.vehicles().current()) return current->object();
  return nullptr;
}

}  // namespace nh
