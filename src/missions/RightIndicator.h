#pragma once

#include "missions/IndicatorZone.h"

namespace nh {

// Turn-indicator zone that expects the right indicator.
class RightIndicator : public IndicatorZone {
 public:
  RightIndicator() : IndicatorZone(Indicator::Right) {}

  static void describe(ClassBuilder<RightIndicator>& c) { describeZone(c); }
};

}  // namespace nh
