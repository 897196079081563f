/*
 * Adds the menu, loading, garage and settings screen classes to the registry the caller passes in,
 * each under a string spelled like its type; renaming a type leaves that string unchanged.
 */
#include "frontend/FrontendClasses.h"

#include "frontend/Garage.h"
#include "frontend/LevelSelection.h"
#include "frontend/LevelSelectionM3.h"
#include "frontend/LevelSelection_Parking.h"
#include "frontend/MainMenu.h"
#include "frontend/ModeSelection.h"
#include "frontend/SettingsScreen.h"
#include "frontend/loadingscene.h"
#include "frontend/loadingscene1.h"
#include "platform/core/Registry.h"

namespace nh {

void registerFrontendClasses(Registry& registry) {
  registry.add<loadingscene1>("loadingscene1");
  registry.add<loadingscene>("loadingscene");
  registry.add<MainMenu>("MainMenu");
  registry.add<ModeSelection>("ModeSelection");
  // The level selection screens share their logic through a template, which is not itself a class,
  // so each concrete screen needs its own entry.
  registry.add<LevelSelection>("LevelSelection");
  registry.add<LevelSelectionM3>("LevelSelectionM3");
  registry.add<LevelSelection_Parking>("LevelSelection_Parking");
  registry.add<Garage>("Garage");
  registry.add<SettingsScreen>("SettingsScreen");
}

}  // namespace nh
