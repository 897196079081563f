/*
 * Registers the eight ad behaviours of this folder with the registry, each under a text name equal
 * to its class name.
 */
#include "ads/AdsClasses.h"

#include "ads/AdManager.h"
#include "ads/AdManager1.h"
#include "ads/AdsManager.h"
#include "ads/Instruct_Panel_Ads.h"
#include "ads/Instruct_Panel_Adsmain.h"
#include "ads/TelvoInitilization.h"
#include "ads/adloaaaaddd.h"
#include "ads/adloaaaadddP4.h"
#include "platform/core/Registry.h"

namespace nh {

// A class's describe names fields and operations by text, so renaming a string here breaks lookups
// by the old name.
void registerAdsClasses(Registry& registry) {
  registry.add<AdManager>("AdManager");
  registry.add<AdManager1>("AdManager1");
  registry.add<AdsManager>("AdsManager");
  registry.add<adloaaaaddd>("adloaaaaddd");
  registry.add<adloaaaadddP4>("adloaaaadddP4");
  registry.add<Instruct_Panel_Ads>("Instruct_Panel_Ads");
  registry.add<Instruct_Panel_Adsmain>("Instruct_Panel_Adsmain");
  registry.add<TelvoInitilization>("TelvoInitilization");
}

}  // namespace nh
