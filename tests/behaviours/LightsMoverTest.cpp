#include "BehaviourStage.h"
#include "behaviours/LightsMover.h"
#include "platform/components/SpriteRenderer.h"

namespace nh {

class LightsMoverTest : public BehaviourStage {};

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

// The first group starts red and the second green, and they swap every 0.5 s of game time.
TEST_F(LightsMoverTest, GroupsSwapEveryHalfSecond) {
  SceneObject& sign = make("Sign");
  auto& a = attach<SpriteRenderer>(make("A", &sign), "SpriteRenderer");
  auto& b = attach<SpriteRenderer>(make("B", &sign), "SpriteRenderer");
  auto& lights = attach<LightsMover>(sign, "LightsMover");
  lights.first = {a.object()};
  lights.second = {b.object()};
  frame();  // start
  struct Moment {
    double after;
    Color first, second;
    const char* note;
  } moments[] = {
      {0, kRed, kGreen, "at start"},
      {0.45, kRed, kGreen, "0.45 s"},
      {0.1, kGreen, kRed, "0.55 s: swapped"},
      {0.5, kRed, kGreen, "1.05 s: back"},
  };
  for (const auto& m : moments) {
    SCOPED_TRACE(m.note);
    advance(m.after);
    EXPECT_EQ(a.color, m.first);
    EXPECT_EQ(b.color, m.second);
  }
  engine->time().timeScale = 0;
  advance(2);
  EXPECT_EQ(a.color, kRed) << "frozen game time stops the swapping";
}

// An empty first group colours nothing and still reschedules itself every 0.5 s.
TEST_F(LightsMoverTest, EmptyGroupKeepsRescheduling) {
  SceneObject& sign = make("Sign");
  auto& b = attach<SpriteRenderer>(make("B", &sign), "SpriteRenderer");
  b.color = {0.3f, 0.3f, 0.3f, 1};
  auto& lights = attach<LightsMover>(sign, "LightsMover");
  lights.second = {b.object()};
  frame();
  for (bool isOn : {false, true, false, true}) {
    EXPECT_EQ(lights.isOn, isOn);
    EXPECT_TRUE(lights.hasDelayedCall("Go"));
    advance(0.5);
  }
  EXPECT_EQ(b.color, (Color{0.3f, 0.3f, 0.3f, 1}));
}

// A second group shorter than the first, or a light without a sprite, is skipped.
TEST_F(LightsMoverTest, MissingLightsAreSkipped) {
  SceneObject& sign = make("Sign");
  auto& a = attach<SpriteRenderer>(make("A", &sign), "SpriteRenderer");
  auto& lights = attach<LightsMover>(sign, "LightsMover");
  lights.first = {a.object(), &make("Bare", &sign), nullptr};
  frame();
  EXPECT_EQ(a.color, kRed);
  advance(0.55);
  EXPECT_EQ(a.color, kGreen);
}

}  // namespace nh
