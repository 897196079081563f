#include <gtest/gtest.h>

#include "platform/core/EventLog.h"

namespace nh {

TEST(EventLog, TakeByKindLeavesTheOthersInOrder) {
  EventLog log;
  log.setEchoErrors(false);
  log.add("scene-load MainMenu");
  log.add("vibrate");
  log.add("scene-load Garage");
  log.error("bad thing");
  EXPECT_EQ(log.take("scene-load"),
            (std::vector<std::string>{"scene-load MainMenu", "scene-load Garage"}));
  EXPECT_EQ(log.take(), (std::vector<std::string>{"vibrate", "error bad thing"}));
  EXPECT_TRUE(log.entries().empty());
}

}  // namespace nh
