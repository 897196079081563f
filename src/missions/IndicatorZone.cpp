#include "missions/IndicatorZone.h"

#include "frontend/Garage.h"
#include "missions/GameManager.h"
#include "platform/components/Collider.h"
#include "platform/core/SceneAccess.h"
#include "platform/services/Device.h"

namespace nh {

namespace {
constexpr double kJudgeDelay = 0.5;    // seconds from entry to the sign
constexpr double kRewardShown = 2;     // seconds
constexpr double kPenaltyShown = 2.5;  // seconds
}  // namespace

VehicleController* IndicatorZone::selectedController() const {
  return game ? safe::component<VehicleController>(safe::at(game->Player, Garage::_index))
              : nullptr;
}

void IndicatorZone::triggerEnter(Collider& other) {
  if (other.object() && other.object()->compareTag("Player")) startSequence(LeftCoroutine());
}

Sequence IndicatorZone::LeftCoroutine() {
  // The state on entry decides; setting the indicator later inside the zone does not count.
  VehicleController* truck = selectedController();
  const Indicator state = truck ? truck->indicator() : Indicator::Off;
  co_await wait(kJudgeDelay);
  if (!game) co_return;
  if (state == expected()) {
    safe::setActive(game->addition, true);
    co_await wait(kRewardShown);
    safe::setActive(game->addition, false);
  } else {
    safe::setActive(game->deeduction, true);
    device().vibrate();
    co_await wait(kPenaltyShown);
    safe::setActive(game->deeduction, false);
  }
}

Sequence IndicatorZone::triggerExit(Collider& other) {
  if (other.object() && other.object()->compareTag("Player")) {
    if (VehicleController* truck = selectedController()) truck->setIndicator(Indicator::Off);
    // Spent: the zone judges only the first pass of a scene load.
    safe::setEnabled<BoxCollider>(object(), false);
  }
  return {};
}

}  // namespace nh
