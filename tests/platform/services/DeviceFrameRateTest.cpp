#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/EventLog.h"
#include "platform/services/Device.h"

namespace nh {
namespace {

// The frame time a window loop waits for: the game's target frame rate, else the display's.
TEST(DeviceFrameRateTest, WindowFramePeriodFollowsTheTargetElseTheDisplay) {
  struct Case {
    const char* why;
    int target;        // the game's target frame rate
    double displayHz;  // the display's refresh rate
    double period;     // seconds a frame
  } cases[] = {
      {"never set: the display's pace", -1, 144, 1.0 / 144},
      {"0 asks for the platform's default: the display's pace", 0, 60, 1.0 / 60},
      {"a target holds whatever the display", 30, 144, 1.0 / 30},
      {"a target above the display's rate is still the target", 120, 60, 1.0 / 120},
      {"a display that does not say counts as 60", 0, 0, 1.0 / 60},
      {"nor does one that is not a number", -1, std::nan(""), 1.0 / 60},
  };
  EventLog log;
  Device device(log, Device::Mode::Headless);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    device.setTargetFrameRate(c.target);
    EXPECT_DOUBLE_EQ(device.framePeriod(c.displayHz), c.period);
  }
}

}  // namespace
}  // namespace nh
