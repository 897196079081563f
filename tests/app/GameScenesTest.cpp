#include "GameFixture.h"

namespace nh {

using GameScenes = GameFixture;

// Every scene of the build list loads and starts without an error line.
TEST_F(GameScenes, EveryBuildSceneLoads) {
  for (const auto& entry : engine->scenes().buildList()) {
    SCOPED_TRACE(entry.name);
    restart(true);
    load(entry.name);
    EXPECT_EQ(errorsText(), "");
  }
}

}  // namespace nh
