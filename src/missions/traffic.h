#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace nh {

// A hold zone for traffic: traffic cars ("Car") freeze and walkers ("Okay1") stop their path
// while they touch the zone, and move on when they leave it.
class traffic : public Behaviour {
 public:
  void triggerEnter(Collider& other) override;
  Sequence triggerExit(Collider& other) override;

  static void describe(ClassBuilder<traffic>&) {}
};

}  // namespace nh
