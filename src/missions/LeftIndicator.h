#pragma once

#include "missions/IndicatorZone.h"

namespace nh {

// Turn-indicator zone that expects the left indicator.
class LeftIndicator : public IndicatorZone {
 public:
  LeftIndicator() : IndicatorZone(Indicator::Left) {}

  static void describe(ClassBuilder<LeftIndicator>& c) { describeZone(c); }
};

}  // namespace nh
