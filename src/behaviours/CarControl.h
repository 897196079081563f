#pragma once

#include "platform/core/Behaviour.h"
#include "platform/kits/CarMover.h"
#include "platform/core/Registry.h"

namespace nh {

// Feeds the virtual steering and throttle axes into the traffic car mover on the same object.
class CarControl : public Behaviour {
 public:
  CarMover* m_Car = nullptr;  // the car mover of this object, cached at wake

  void wake() override;
  void physicsStep() override;

  static void describe(ClassBuilder<CarControl>& c) { c.field("m_Car", &CarControl::m_Car); }
};

}  // namespace nh
