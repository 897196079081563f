#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/components/AudioSource.h"
#include "platform/kits/TouchControls.h"
#include "platform/kits/VehicleController.h"
#include "platform/ui/Caption.h"
#include "platform/ui/UiFixture.h"

namespace nh::uitest {
namespace {

using UiHudTest = UiFixture;
using Lines = std::vector<std::string>;

// A truck at the origin facing +z (north), a route ahead, two voice prompts, the HUD, the
// driving controls (their pause button) and a panel that can cover them.
constexpr const char* kDrive = R"({"objects": [
  {"name": "Truck", "components": [{"type": "Rigidbody"}, {"type": "VehicleController"}]},
  {"name": "Way", "active": false, "components": [{"type": "Route", "points": [[0, 0, 10], [30, 0, 40], [30, 0, 100]], "reach": 12}]},
  {"name": "Voices", "children": [
    {"name": "TurnLeft", "components": [{"type": "AudioSource", "clip": "turn_left"}, {"type": "Caption", "text": "Turn left", "seconds": 2}]},
    {"name": "Go", "components": [{"type": "AudioSource", "clip": "go"}, {"type": "Caption", "text": "Go!", "seconds": 1}]}]},
  {"name": "Hud", "children": [
    {"name": "Speed", "components": [{"type": "RectLayout", "anchor": [1, 1], "size": [300, 100], "widget": "speedometer"}]},
    {"name": "Left", "components": [{"type": "RectLayout", "anchor": [0, 0], "size": [120, 120], "widget": "indicator-left"}]},
    {"name": "Right", "components": [{"type": "RectLayout", "anchor": [1, 0], "size": [120, 120], "widget": "indicator-right"}]},
    {"name": "Route", "components": [{"type": "RectLayout", "anchor": [0.5, 0], "size": [120, 120], "widget": "route"}]}]},
  {"name": "Controls", "children": [
    {"name": "Pause", "components": [{"type": "RectLayout", "anchor": [1, 1], "size": [100, 100], "pause": true}, {"type": "Button"}]}]},
  {"name": "Panel", "active": false, "components": [{"type": "RectLayout", "modal": true}]}]})";

TEST_F(UiHudTest, SpeedAndIndicatorsComeFromTheCurrentTruck) {
  show(kDrive);
  auto& truck = *at("/Truck").get<VehicleController>();
  struct Case {
    float kmh;
    Indicator indicator;
    const char* speed;
    bool left, right;
  };
  const Case cases[] = {
      {0, Indicator::Off, "0 km/h", false, false},
      {38.6f, Indicator::Left, "39 km/h", true, false},  // rounded to whole km/h
      {120.2f, Indicator::Right, "120 km/h", false, true},
      {12, Indicator::Both, "12 km/h", true, true},  // hazard lights: both lamps
  };
  for (const auto& c : cases) {
    truck.setSpeedOverride(c.kmh);
    truck.setIndicator(c.indicator);
    const UiHud h = ui->hud();
    EXPECT_EQ(h.speed, c.speed);
    EXPECT_EQ(h.leftOn, c.left) << c.speed;
    EXPECT_EQ(h.rightOn, c.right) << c.speed;
  }
  at("/Truck").setActive(false);
  EXPECT_EQ(ui->hud().speed, "");  // no truck, no speedometer
}

TEST_F(UiHudTest, IndicatorLampsAreArrowShapesThatBlinkWhileOn) {
  show(kDrive);
  at("/Truck").get<VehicleController>()->setIndicator(Indicator::Left);
  const auto lampColours = [&] {
    std::vector<UiColor> out;
    for (const auto& q : ui->build(1920, 1080).quads) {
      // the two lamps are the 120-pixel atlas quads in the top corners
      if (q.texture == UiTexture::Atlas && q.corners[0].y == 0 &&
          std::lround(q.corners[1].x - q.corners[0].x) == 120) {
        out.push_back(q.color);
      }
    }
    return out;
  };
  const auto lit = lampColours();
  ASSERT_EQ(lit.size(), 2u);
  EXPECT_NE(lit[0], lit[1]);  // left lit, right dark
  ui->update(0.5);
  const auto blink = lampColours();
  EXPECT_EQ(blink[0], blink[1]);  // off half of the blink: both dark
}

TEST_F(UiHudTest, TheRouteArrowPointsAtTheNextPointNotYetReached) {
  show(kDrive);
  EXPECT_FALSE(ui->hud().routeDegrees);  // the scene gives no route yet
  at("/Way").setActive(true);
  struct Case {
    Vec3 truck;
    float yaw;  // degrees, clockwise from +z seen from above
    std::optional<float> degrees;
  };
  // In order: a point once reached stays reached.
  const Case cases[] = {
      {{0, 0, -20}, 0, 0.0f},          // straight ahead
      {{0, 0, -20}, 90, -90.0f},       // facing east, the point is on the left
      {{-20, 0, 10}, 0, 90.0f},        // level with it, to the right
      {{0, 0, 10}, 0, 45.0f},          // on the first point: the second, ahead right
      {{0, 0, 10}, 180, -135.0f},      // the same, facing away: behind on the left
      {{30, 0, 35}, 0, 0.0f},          // the second within reach: the last one ahead
      {{30, 0, 95}, 0, std::nullopt},  // all reached: no arrow
  };
  for (const auto& c : cases) {
    at("/Truck").setPosition(c.truck);
    at("/Truck").setRotation(Quat::fromEuler(0, c.yaw, 0));
    const auto got = ui->hud().routeDegrees;
    ASSERT_EQ(got.has_value(), c.degrees.has_value()) << c.truck.x << " " << c.truck.z;
    if (got) {
      EXPECT_NEAR(*got, *c.degrees, 0.01) << c.truck.x << " " << c.truck.z << " " << c.yaw;
    }
  }
}

// The arrow is the driver's: it shows while the driving controls show uncovered and its own
// element is on, and not in an intro (no controls yet), under a panel, or while the scene has
// switched it off. The way is followed while it is hidden too.
TEST_F(UiHudTest, TheRouteArrowShowsOnlyWhileADriveRuns) {
  show(kDrive);
  at("/Way").setActive(true);
  at("/Truck").setPosition({0, 0, -20});
  // Any glyph drawn in the arrow's square, top centre.
  const auto arrowDrawn = [&] {
    for (const auto& q : ui->build(1920, 1080).quads) {
      if (q.texture == UiTexture::Atlas && q.corners[0].x >= 900 && q.corners[1].x <= 1020 &&
          q.corners[0].y >= 0 && q.corners[2].y <= 120) {
        return true;
      }
    }
    return false;
  };
  struct Case {
    const char* what;
    const char* off;  // the object switched off, if any
    bool panel;       // the modal panel shows
    bool shows;
  };
  const Case cases[] = {
      {"driving: the controls show", nullptr, false, true},
      {"an intro: no driving controls yet", "/Controls", false, false},
      {"a panel over the controls (pause, loading, a transition)", nullptr, true, false},
      {"the scene switched the arrow off (a cutscene)", "/Hud/Route", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.off) at(c.off).setActive(false);
    at("/Panel").setActive(c.panel);
    EXPECT_EQ(arrowDrawn(), c.shows);
    if (c.off) at(c.off).setActive(true);
  }
  // Hidden, the truck reaches the first point; shown again, the arrow points past it (33.7
  // degrees right, at the second point) rather than back at it.
  at("/Controls").setActive(false);
  at("/Truck").setPosition({0, 0, 8});
  EXPECT_FALSE(ui->hud().routeDegrees);
  at("/Truck").setPosition({0, 0, -5});
  at("/Controls").setActive(true);
  ASSERT_TRUE(ui->hud().routeDegrees);
  EXPECT_NEAR(*ui->hud().routeDegrees, 33.69f, 0.01);
}

TEST_F(UiHudTest, CaptionsShowWhileTheirPromptPlaysForTheLengthOfTheLine) {
  show(kDrive);
  auto& left = *at("/Voices/TurnLeft").get<AudioSource>();
  auto& go = *at("/Voices/Go").get<AudioSource>();
  EXPECT_EQ(ui->hud().captions, Lines{});
  left.play();
  EXPECT_EQ(ui->hud().captions, Lines{"Turn left"});
  ui->update(0.5);
  go.play();
  EXPECT_EQ(ui->hud().captions, (Lines{"Turn left", "Go!"}));
  ui->update(1.2);  // "Go!" is said in 1 s, "Turn left" in 2 s
  EXPECT_EQ(ui->hud().captions, Lines{"Turn left"});
  ui->update(0.5);
  EXPECT_EQ(ui->hud().captions, Lines{});  // said, though the source is still marked playing
  left.play();                             // played again: shown again
  EXPECT_EQ(ui->hud().captions, Lines{"Turn left"});
  left.stop();
  EXPECT_EQ(ui->hud().captions, Lines{});
}

// A caption is drawn clear of the touch controls, wide or upright (where they reach higher).
TEST_F(UiHudTest, CaptionsAreDrawnClearOfTheTouchControls) {
  for (const auto& [w, h] : {std::pair{1920, 1080}, {1280, 720}, {1080, 1920}, {1071, 2379}}) {
    show(kDrive, w, h);
    TouchControls touch;
    touch.setScreenSize(static_cast<float>(w), static_cast<float>(h));
    ui->setTouchControls(&touch);
    at("/Voices/TurnLeft").get<AudioSource>()->play();
    at("/Voices/Go").get<AudioSource>()->play();
    ui->build(w, h);
    const auto& l = touch.layout();
    std::vector<TouchControls::Rect> held = {l.throttle, l.brake, l.handbrake};
    for (const auto& b : l.buttons) held.push_back(b.rect);
    const Vec2 r{l.wheel.radius, l.wheel.radius};
    held.push_back({l.wheel.centre - r, l.wheel.centre + r});
    ASSERT_EQ(ui->drawnCaptions().size(), 2u) << w << "x" << h;
    for (const UiCaptionLine& line : ui->drawnCaptions()) {
      for (const auto& c : held) {
        const UiRect box{c.min.x, c.min.y, c.max.x - c.min.x, c.max.y - c.min.y};
        EXPECT_FALSE(line.box.overlaps(box)) << w << "x" << h << ": \"" << line.text << "\"";
      }
    }
    ui->setTouchControls(nullptr);
  }
}

// Captions follow their objects: one switched on later still shows in scene order, one switched
// off or destroyed goes (its source stops), and one made by code joins.
TEST_F(UiHudTest, CaptionsFollowTheirObjectsInSceneOrder) {
  show(kDrive);
  SceneObject& turn = at("/Voices/TurnLeft");
  turn.setActive(false);
  at("/Voices/Go").get<AudioSource>()->play();
  EXPECT_EQ(ui->hud().captions, Lines{"Go!"});
  turn.setActive(true);
  turn.get<AudioSource>()->play();
  EXPECT_EQ(ui->hud().captions, (Lines{"Turn left", "Go!"}));
  turn.setActive(false);
  EXPECT_EQ(ui->hud().captions, Lines{"Go!"});

  SceneObject* made = engine->createObject("Made", &at("/Voices"));
  auto caption = engine->registry().create("Caption");
  static_cast<Caption&>(*caption).text = "Made by code";
  made->addComponent(engine->registry().create("AudioSource"));
  made->addComponent(std::move(caption));
  made->get<AudioSource>()->play();
  EXPECT_EQ(ui->hud().captions, (Lines{"Go!", "Made by code"}));
  made->setSiblingIndex(0);  // made last, moved first of the voices
  EXPECT_EQ(ui->hud().captions, (Lines{"Made by code", "Go!"}));

  at("/Voices/Go").destroy();
  engine->flush();
  EXPECT_EQ(ui->hud().captions, Lines{"Made by code"});
}

}  // namespace
}  // namespace nh::uitest
