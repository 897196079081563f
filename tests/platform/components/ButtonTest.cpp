#include <functional>

#include "platform/EngineFixture.h"
#include "platform/components/Button.h"

namespace nh::enginetest {
namespace {

// A button under a panel; each use counts on the probe.
constexpr const char* kScene = R"({"objects": [
    {"name": "P", "components": [{"type": "Probe"}]},
    {"name": "Panel", "children": [
      {"name": "B", "components": [{"type": "Button",
        "onClick": [{"target": "/P#Probe", "op": "Count"}],
        "onPress": [{"target": "/P#Probe", "op": "Count"}],
        "onRelease": [{"target": "/P#Probe", "op": "Count"}]}]}]}]})";

class ButtonTest : public EngineFixture {};

// A player's use goes through only while the button is on screen and selectable.
TEST_F(ButtonTest, PlayerUseNeedsTheButtonOnScreenAndSelectable) {
  struct Case {
    const char* why;
    std::function<void(ButtonTest&)> set;
    bool used;
  } cases[] = {
      {"on screen and selectable", [](auto&) {}, true},
      {"its object inactive", [](auto& f) { f.at("/Panel/B").setActive(false); }, false},
      {"an ancestor inactive", [](auto& f) { f.at("/Panel").setActive(false); }, false},
      {"not selectable",
       [](auto& f) { f.at("/Panel/B").template get<Button>()->selectable = false; }, false},
      {"back on screen",
       [](auto& f) {
         f.at("/Panel").setActive(false);
         f.at("/Panel").setActive(true);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    restart();
    run(kScene);
    c.set(*this);
    Button& b = *at("/Panel/B").get<Button>();
    EXPECT_EQ(b.usable(), c.used);
    EXPECT_EQ(b.pointerClick(), c.used);
    EXPECT_EQ(b.pointerPress(), c.used);
    EXPECT_EQ(b.pointerRelease(), c.used);
    EXPECT_EQ(probe("/P").calls, c.used ? 3 : 0);
    // Code that works the button directly is not a player: its actions run whatever the state.
    b.click();
    EXPECT_EQ(probe("/P").calls, c.used ? 4 : 1);
  }
}

// An action aimed at an object queued for destruction this frame is skipped: the rest of the
// list still runs.
TEST_F(ButtonTest, AnActionAimedAtAnObjectBeingDestroyedIsSkipped) {
  run(R"({"objects": [
    {"name": "P", "components": [{"type": "Probe"}]},
    {"name": "Gone", "components": [{"type": "Probe"}]},
    {"name": "Lamp", "active": false},
    {"name": "B", "components": [{"type": "Button", "onClick": [
      {"target": "/Gone#Probe", "op": "Count"}, {"target": "/Gone", "setActive": false},
      {"target": "/P#Probe", "op": "Count"}, {"target": "/Lamp", "setActive": true}]}]}]})");
  SceneObject& gone = at("/Gone");
  Probe& goneProbe = probe("/Gone");
  gone.destroy();
  ASSERT_TRUE(gone.activeSelf());
  at("/B").get<Button>()->click();
  EXPECT_EQ(goneProbe.calls, 0);
  EXPECT_TRUE(gone.activeSelf());
  EXPECT_EQ(probe("/P").calls, 1);
  EXPECT_TRUE(at("/Lamp").activeSelf());
}

}  // namespace
}  // namespace nh::enginetest
