#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"
#include "platform/kits/VehicleController.h"

namespace nh {

class GameManager;

// A turn-indicator zone on the route: the truck must enter with the indicator of the zone's side
// set. Shows the reward or the penalty sign, switches the indicator off when the truck leaves,
// and acts once per scene load. `LeftIndicator` and `RightIndicator` differ only in the side.
class IndicatorZone : public Behaviour {
 public:
  SceneObject* indicatorOnImage = nullptr;   // not read
  SceneObject* indicatorOffImage = nullptr;  // not read
  GameManager* game = nullptr;

  void triggerEnter(Collider& other) override;
  Sequence triggerExit(Collider& other) override;
  Sequence LeftCoroutine();

  Indicator expected() const { return expected_; }

 protected:
  explicit IndicatorZone(Indicator expected) : expected_(expected) {}

  // Fields and the sequence, registered the same way by both sides.
  template <class Side>
  static void describeZone(ClassBuilder<Side>& c) {
    c.field("indicatorOnImage", &IndicatorZone::indicatorOnImage)
        .field("indicatorOffImage", &IndicatorZone::indicatorOffImage)
        .field("game", &IndicatorZone::game)
        .sequence("LeftCoroutine", &IndicatorZone::LeftCoroutine);
  }

 private:
  VehicleController* selectedController() const;
  Indicator expected_;
};

}  // namespace nh
