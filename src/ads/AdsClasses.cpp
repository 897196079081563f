#include "ads/AdsClasses.h"

#include "platform/Registry.h"

namespace nh {

void registerAdsClasses(Registry& /*registry*/) {}

}  // namespace nh
