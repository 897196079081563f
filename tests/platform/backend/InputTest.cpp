#include <vector>

#include "backends/headless/HeadlessInput.h"
#include "platform/EngineFixture.h"
#include "platform/backend/Input.h"

namespace nh::enginetest {
namespace {

// An input source that writes a value the test gives it, the way a window would.
class StubSource : public InputSource {
 public:
  std::function<void(Input&)> write;
  int polls = 0;
  std::vector<double> lengths;  // the frame length each poll was given
  void poll(Input& input, double dt) override {
    ++polls;
    lengths.push_back(dt);
    if (write) write(input);
  }
};

// One-frame values last exactly one frame; held ones stay.
TEST(InputTest, OneFrameValuesAreClearedAtEachFrameBegin) {
  Input in;
  in.setPointer(Input::Pointer::Down);
  in.setAxis("Mouse X", 0.5f);
  in.setAxis("Horizontal", -1);
  in.setKey("Space", true);
  in.setTouch({7, {10, 20}, Input::Touch::Phase::Began});
  in.setTouch({8, {30, 40}, Input::Touch::Phase::Ended});
  EXPECT_TRUE(in.pointerPressedThisFrame());
  EXPECT_TRUE(in.keyPressedThisFrame("Space"));
  ASSERT_EQ(in.touches().size(), 2u);

  in.beginFrame();
  EXPECT_FALSE(in.pointerPressedThisFrame());
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_EQ(in.axis("Mouse X"), 0);      // a movement of the frame before
  EXPECT_EQ(in.axis("Horizontal"), -1);  // a held axis
  EXPECT_FALSE(in.keyPressedThisFrame("Space"));
  EXPECT_TRUE(in.keyHeld("Space"));
  ASSERT_EQ(in.touches().size(), 1u);  // the ended touch is gone
  EXPECT_EQ(in.touches()[0].phase, Input::Touch::Phase::Stationary);

  in.setKey("Space", false);
  EXPECT_TRUE(in.keyReleasedThisFrame("Space"));
  in.setKey("Space", false);  // a repeat of the same state is no new release
  in.beginFrame();
  EXPECT_FALSE(in.keyReleasedThisFrame("Space"));
  EXPECT_FALSE(in.keyHeld("Space"));
}

TEST(InputTest, GamepadAxesAreClampedAndUnknownOnesReadZero) {
  Input in;
  in.setGamepadAxis(2, 3);
  in.setGamepadAxis(-1, 1);
  in.setGamepadAxis(1000, 1);
  EXPECT_EQ(in.gamepadAxis(2), 1);
  EXPECT_EQ(in.gamepadAxis(0), 0);
  EXPECT_EQ(in.gamepadAxis(-1), 0);
  EXPECT_EQ(in.gamepadAxis(1000), 0);
}

class InputFrames : public EngineFixture {};

// The source fills Input before the frame's first step; what it wrote for one frame is gone
// after that frame; a value set between frames (the console) is seen by the next one.
TEST_F(InputFrames, SourceWritesBeforeTheStepsAndOneFrameValuesEndWithTheFrame) {
  StubSource* source = nullptr;
  configure = [&source](EngineConfig& config) {
    auto s = std::make_unique<StubSource>();
    source = s.get();
    config.input = std::move(s);
  };
  restart();
  float seen = -1;
  hooks["P.physics"] = [&seen](Probe& p) { seen = p.engine().input().axis("Mouse X"); };
  run(R"({"objects": [{"name": "P", "components": [{"type": "Probe"}]}]})");
  source->write = [](Input& in) { in.setAxis("Mouse X", 2); };
  engine->setFrameRate(50);
  frames(1);
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(source->polls, 1);
  EXPECT_EQ(engine->input().axis("Mouse X"), 0);
  source->write = nullptr;
  engine->input().setAxis("Mouse X", 3);
  frames(1);
  EXPECT_EQ(seen, 3);
  frames(1);
  EXPECT_EQ(seen, 0);
  // Each poll is given its frame's length (what the smoothing of digital controls moves by), so
  // a script's frames move them the same however fast they run.
  engine->runFrame(0.25);
  ASSERT_EQ(source->lengths.size(), 4u);
  EXPECT_DOUBLE_EQ(source->lengths[0], 1.0 / 50);
  EXPECT_DOUBLE_EQ(source->lengths[3], 0.25);
}

}  // namespace
}  // namespace nh::enginetest
