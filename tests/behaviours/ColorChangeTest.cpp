/*
 * Samples the colours of two sprite children while a ColorChange on their parent runs, comparing
 * them with a table of moments in game time. SetUp builds the parent and its children for each
 * test, and expectColor compares channel by channel within a small tolerance.
 */
#include "BehaviourStage.h"
#include "behaviours/ColorChange.h"
#include "platform/components/SpriteRenderer.h"

namespace nh {

class ColorChangeTest : public BehaviourStage {
 protected:
  void SetUp() override {
    BehaviourStage::SetUp();
    SceneObject& marker = make("Marker");
    for (const char* name : {"Left", "Right"}) {
      sprites_.push_back(&attach<SpriteRenderer>(make(name, &marker), "SpriteRenderer"));
    }
    make("NoSprite", &marker);  // a child without a sprite is skipped
    // Attached last, so the children and their sprites already exist when it wakes.
    attach<ColorChange>(marker, "ColorChange");
  }
  std::vector<SpriteRenderer*> sprites_;
};

void expectColor(const Color& got, const Color& want) {
  constexpr float kEps = 1e-3f;
  EXPECT_NEAR(got.r, want.r, kEps);
  EXPECT_NEAR(got.g, want.g, kEps);
  EXPECT_NEAR(got.b, want.b, kEps);
  EXPECT_NEAR(got.a, want.a, kEps);
}

// Every sprite child pulses cyan -> yellow -> cyan over two seconds of game time.
TEST_F(ColorChangeTest, ChildrenPulseBetweenCyanAndYellow) {
  const Color cyan{0, 1, 1, 1};
  const Color yellow{1, 235.0f / 255, 4.0f / 255, 1};
  // The mean of both ends: green (255 + 235) / 2 = 245 and blue (255 + 4) / 2 = 129.5, each over
  // 255.
  const Color halfway{0.5f, 1 - 10.0f / 255, 1 - 125.5f / 255, 1};
  struct Moment {
    double at;  // seconds of game time
    Color color;
    const char* note;
  } moments[] = {
      {0.5, halfway, "0.5 s: halfway blend"}, {1.0, yellow, "1 s: yellow"},
      {1.5, halfway, "1.5 s: halfway back"},  {2.0, cyan, "2 s: cyan"},
      {3.0, yellow, "3 s: yellow"},           {4.0, cyan, "4 s: cyan"},
  };
  for (const auto& m : moments) {
    SCOPED_TRACE(m.note);
    // Moments are absolute and must ascend; advancing by the remainder keeps frame rounding from
    // adding up.
    advance(m.at - engine->time().time);
    for (const SpriteRenderer* s : sprites_) expectColor(s->color, m.color);
  }
}

}  // namespace nh
