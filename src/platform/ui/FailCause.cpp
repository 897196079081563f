/*
 * Writes a failure text into a label through one of two exclusive paths, chosen by the sign of
 * overKmh: on entry when negative, otherwise by a speed test in triggerStay.
 */
#include "platform/ui/FailCause.h"

#include "platform/components/Collider.h"
#include "platform/components/Text.h"
#include "platform/core/Engine.h"
#include "platform/kits/VehicleController.h"
#include "platform/kits/VehicleKit.h"

namespace nh {

namespace {

bool isTruck(const Collider& other) {
  return other.object() && other.object()->compareTag("Player");
}

}  // namespace

void FailCause::tell() {
  // A destroyed label can still be non-null, so both are checked before get.
  if (!label || label->destroyed()) return;
  if (auto* line = label->get<Text>()) line->text = text;
}

void FailCause::triggerEnter(Collider& other) {
  if (overKmh < 0 && isTruck(other)) tell();
}

void FailCause::triggerStay(Collider& other) {
  if (overKmh < 0 || !isTruck(other)) return;
  const auto* truck = other.object()->get<VehicleController>();
  // The tagged collider's object may carry no controller itself; the current vehicle then supplies
  // the speed.
  if (!truck) truck = engine().vehicles().current();
  // Strictly faster: with overKmh 50, exactly 50 writes nothing.
  if (truck && truck->speedKmh() > overKmh) tell();
}

}  // namespace nh
