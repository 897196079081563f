// Turn-indicator zones: the indicator set on entry decides the reward or the penalty; the zone
// switches the indicator off when the truck leaves and judges only the first pass.
#include "MissionFixture.h"
#include "missions/LeftIndicator.h"
#include "missions/RightIndicator.h"

namespace nh {
namespace {

class IndicatorZoneTest : public MissionFixture {
 protected:
  SceneObject& zone(const char* className) {
    SceneObject& z = volume("Untagged", className);
    auto* b = static_cast<IndicatorZone*>(z.addComponent(engine->registry().create(className)));
    b->game = game;
    return z;
  }
};

TEST_F(IndicatorZoneTest, IndicatorOnEntryDecidesRewardOrPenalty) {
  struct Case {
    const char* zone;
    Indicator state;
    bool reward;
  } cases[] = {
      {"LeftIndicator", Indicator::Left, true},    // the zone's side
      {"LeftIndicator", Indicator::Off, false},    // no indicator
      {"LeftIndicator", Indicator::Right, false},  // the other side
      {"LeftIndicator", Indicator::Both, false},   // hazard lights count as wrong
      {"RightIndicator", Indicator::Right, true}, {"RightIndicator", Indicator::Off, false},
      {"RightIndicator", Indicator::Left, false}, {"RightIndicator", Indicator::Both, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " with " + indicatorName(c.state));
    rebuild();
    SceneObject& z = zone(c.zone);
    controller->setIndicator(c.state);
    const double t0 = now();
    enter(z);
    // Setting the indicator inside the zone does not count.
    controller->setIndicator(c.reward ? Indicator::Off
                                      : (c.zone[0] == 'L' ? Indicator::Left : Indicator::Right));
    SceneObject* sign = c.reward ? game->addition : game->deeduction;
    SceneObject* other = c.reward ? game->deeduction : game->addition;
    expectCourse(t0, {
                         {0.5, "sign shown", [&] { return on(sign); }},
                         {c.reward ? 2.5 : 3.0, "sign hidden", [&] { return !on(sign); }},
                     });
    EXPECT_FALSE(on(other));
    EXPECT_EQ(events("vibrate").size(), c.reward ? 0u : 1u);
    leave(z);
    EXPECT_EQ(controller->indicator(), Indicator::Off);
    EXPECT_FALSE(z.get<BoxCollider>()->enabled());
  }
}

TEST_F(IndicatorZoneTest, SecondPassDoesNothing) {
  SceneObject& z = zone("LeftIndicator");
  enter(z);
  advance(3);
  leave(z);
  events();
  controller->setIndicator(Indicator::Right);
  enter(z);
  advance(3);
  leave(z);
  EXPECT_FALSE(on(game->addition));
  EXPECT_FALSE(on(game->deeduction));
  EXPECT_TRUE(events("vibrate").empty());
  EXPECT_EQ(controller->indicator(), Indicator::Right);  // not switched off again
}

TEST_F(IndicatorZoneTest, OnlyTheTruckCounts) {
  SceneObject& z = zone("RightIndicator");
  SceneObject& car = volume("Car", "Car");
  engine->triggerEnter(z, car);
  advance(3);
  engine->triggerExit(z, car);
  EXPECT_FALSE(on(game->deeduction));
  EXPECT_TRUE(z.get<BoxCollider>()->enabled());
}

}  // namespace
}  // namespace nh
