#include "behaviours/CarControl.h"

#include "platform/kits/CarMover.h"
#include "platform/core/Engine.h"

namespace nh {

void CarControl::wake() {
  m_Car = object()->get<CarMover>();
}

void CarControl::physicsStep() {
  if (!m_Car) return;
  const float h = engine().input().axis("Horizontal");
  const float v = engine().input().axis("Vertical");
  // The same vertical value serves as throttle and foot brake; the hand brake is never used.
  m_Car->move(v, v, 0, h);
}

}  // namespace nh
