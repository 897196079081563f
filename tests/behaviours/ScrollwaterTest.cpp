#include "BehaviourStage.h"
#include "behaviours/Scrollwater.h"
#include "platform/components/MeshRenderer.h"

namespace nh {

class ScrollwaterTest : public BehaviourStage {};

// At 0.5 units per second the texture moves one full width every 2 s of game time.
TEST_F(ScrollwaterTest, OffsetFollowsGameTime) {
  SceneObject& water = make("Water");
  auto& rend = attach<MeshRenderer>(water, "MeshRenderer");
  attach<Scrollwater>(water, "Scrollwater");
  advance(2);
  EXPECT_NEAR(rend.material().textureOffset("_MainTex").x, 1.0f, 1e-3f);
  EXPECT_EQ(rend.material().textureOffset("_MainTex").y, 0);
  engine->time().timeScale = 0;
  advance(1);
  EXPECT_NEAR(rend.material().textureOffset("_MainTex").x, 1.0f, 1e-3f) << "frozen time";
}

TEST_F(ScrollwaterTest, ObjectWithoutRendererIsLeftAlone) {
  attach<Scrollwater>(make("Water"), "Scrollwater");
  advance(1);
  EXPECT_EQ(errorsText(), "");
}

}  // namespace nh
