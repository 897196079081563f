#include "GameFixture.h"

namespace nh {

using GameScenes = GameFixture;

// Every scene of the build list loads and starts without an error line.
TEST_F(GameScenes, EveryBuildSceneLoads) {
  const auto list = engine->scenes().buildList();  // a copy: each case restarts the engine
  for (const auto& entry : list) {
    SCOPED_TRACE(entry.name);
    restart(true);
    load(entry.name);
    EXPECT_EQ(errorsText(), "");
  }
}

}  // namespace nh
