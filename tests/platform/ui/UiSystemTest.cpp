#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/components/AudioSource.h"
#include "platform/components/Button.h"
#include "platform/kits/SimulatedAdNetwork.h"
#include "platform/kits/TouchControls.h"
#include "platform/kits/VehicleController.h"
#include "platform/services/MemoryPreferenceStore.h"
#include "platform/ui/UiFixture.h"

namespace nh::uitest {
namespace {

using UiSystemTest = UiFixture;
using enginetest::Steps;

// Three menu buttons (Play and Shop side by side, Exit below Play), a back button, a horn that is
// held, a locked button, and a wait panel that starts hidden.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Game", "components": [{"type": "Probe"}]},
  {"name": "Back", "components": [{"type": "Probe"}]},
  {"name": "Canvas", "children": [
    {"name": "Play", "components": [
      {"type": "Button", "onClick": [{"target": "/Game#Probe", "op": "Count"}]},
      {"type": "Text", "text": "Play"},
      {"type": "RectLayout", "anchor": [0.5, 0.5], "offset": [-200, 0], "size": [300, 100], "color": [0.2, 0.4, 0.8, 1]}]},
    {"name": "Shop", "components": [
      {"type": "Button", "onClick": [{"target": "/Game#Probe", "op": "Ping"}]},
      {"type": "RectLayout", "anchor": [0.5, 0.5], "offset": [200, 0], "size": [300, 100]}]},
    {"name": "Exit", "components": [
      {"type": "Button", "onClick": [{"target": "/Game#Probe", "op": "Hide"}]},
      {"type": "RectLayout", "anchor": [0.5, 0.5], "offset": [-200, 200], "size": [300, 100]}]},
    {"name": "BackButton", "components": [
      {"type": "Button", "onClick": [{"target": "/Back#Probe", "op": "Count"}]},
      {"type": "RectLayout", "anchor": [0, 0], "size": [200, 100], "back": true}]},
    {"name": "Horn", "components": [
      {"type": "Button", "onPress": [{"target": "/Game#Probe", "op": "Take", "arg": 1}],
                         "onRelease": [{"target": "/Game#Probe", "op": "Take", "arg": 2}]},
      {"type": "RectLayout", "anchor": [1, 1], "size": [200, 200]}]},
    {"name": "Locked", "components": [
      {"type": "Button", "selectable": false, "onClick": [{"target": "/Game#Probe", "op": "Count"}]},
      {"type": "RectLayout", "anchor": [1, 0], "size": [200, 100], "color": [0.2, 0.4, 0.8, 1]}]},
    {"name": "Wait", "active": false, "components": [{"type": "RectLayout", "modal": true, "color": [0, 0, 0, 0.8]}],
     "children": [{"name": "Message", "components": [{"type": "Text", "text": "Loading..."}, {"type": "RectLayout", "size": [600, 100]}]}]}]}]})";

TEST_F(UiSystemTest, ATapRunsTheButtonsBindingsOnceThroughButton) {
  show(kMenu);
  tap("/Canvas/Play");
  EXPECT_EQ(count("/Game"), 1);
  // Pressing on one button and letting go elsewhere uses nothing.
  const auto [px, py] = centre("/Canvas/Play");
  ui->pointerDown(px, py);
  EXPECT_EQ(ui->pressed(), &at("/Canvas/Play"));
  ui->pointerUp(5, 1075);
  EXPECT_EQ(count("/Game"), 1);
  // A button that is not selectable refuses the tap, as the console's click does.
  tap("/Canvas/Locked");
  EXPECT_EQ(count("/Game"), 1);
  // The end-of-step work runs after the bindings: the hidden object is gone from the screen.
  tap("/Canvas/Exit");
  EXPECT_FALSE(at("/Game").activeSelf());
}

TEST_F(UiSystemTest, EveryUseIsToldToTheListenerBeforeItRuns) {
  show(kMenu);
  std::vector<std::string> heard;
  ui->setUseListener([&](const SceneObject& b, UiUse use) {
    static const char* const kWords[] = {"click", "press", "release"};
    heard.push_back(std::string(kWords[static_cast<int>(use)]) + " " + b.path() + " " +
                    std::to_string(count("/Game")));
  });
  tap("/Canvas/Play");
  tap("/Canvas/Horn");
  tap("/Canvas/Locked");  // refused: nothing to tell
  EXPECT_EQ(heard, (std::vector<std::string>{"click /Canvas/Play 0", "press /Canvas/Horn 1",
                                             "click /Canvas/Horn 1", "release /Canvas/Horn 1"}));
}

TEST_F(UiSystemTest, AHoldControlPressesOnDownAndReleasesWhereverThePointerGoesUp) {
  show(kMenu);
  const auto [x, y] = centre("/Canvas/Horn");
  steps();
  ui->pointerDown(x, y);
  EXPECT_EQ(steps(), Steps({"Game.Take 1"}));
  ui->pointerUp(10, 10);  // slid off the horn
  EXPECT_EQ(steps(), Steps({"Game.Take 2"}));
}

// Fingers of a touch screen are pointers of their own: one holds the horn while another taps a
// button, and each lifts only what it went down on; the mouse is another still.
TEST_F(UiSystemTest, EachFingerHoldsAndClicksItsOwnButton) {
  show(kMenu);
  const auto [hx, hy] = centre("/Canvas/Horn");
  const auto [px, py] = centre("/Canvas/Play");
  steps();
  ui->fingerDown(1, hx, hy);
  EXPECT_EQ(steps(), Steps({"Game.Take 1"}));
  ui->fingerDown(2, px, py);
  ui->fingerUp(2, px, py);
  EXPECT_EQ(count("/Game"), 1) << "the second finger's tap clicked Play";
  EXPECT_EQ(steps(), Steps({})) << "and let go of nothing the first holds";
  ui->pointerUp(hx, hy);  // the mouse, which held nothing
  EXPECT_EQ(steps(), Steps({}));
  ui->fingerUp(1, 10, 10);  // slid off the horn
  EXPECT_EQ(steps(), Steps({"Game.Take 2"}));
}

TEST_F(UiSystemTest, AModalPanelTakesAllInputWhileItShows) {
  show(kMenu);
  at("/Canvas/Wait").setActive(true);
  tap("/Canvas/Play");
  ui->navigate(UiNav::Back);
  ui->navigate(UiNav::Down);
  ui->navigate(UiNav::Accept);
  EXPECT_EQ(count("/Game"), 0);
  EXPECT_EQ(count("/Back"), 0);
  EXPECT_EQ(ui->focused(), nullptr);
  EXPECT_FALSE(ui->focusLost());
  at("/Canvas/Wait").setActive(false);
  tap("/Canvas/Play");
  EXPECT_EQ(count("/Game"), 1);
}

TEST_F(UiSystemTest, KeysMoveTheFocusToTheNearestButtonInTheirDirection) {
  show(kMenu);
  struct Move {
    UiNav nav;
    const char* focused;  // after the move
  };
  const Move moves[] = {
      {UiNav::Right, "/Canvas/Play"},  // the first key only shows the focus (first in order)
      {UiNav::Right, "/Canvas/Shop"},  // beside it
      {UiNav::Right, "/Canvas/Horn"},  // the only button further right, below in the corner
      {UiNav::Up, "/Canvas/Shop"},
      {UiNav::Left, "/Canvas/Play"},
      {UiNav::Down, "/Canvas/Exit"},
      {UiNav::Down, "/Canvas/Exit"},  // the horn is too far to the side to count as below
      {UiNav::Up, "/Canvas/Play"},
      {UiNav::Up, "/Canvas/BackButton"},  // up and to the left; the locked button is never focused
      {UiNav::Down, "/Canvas/Play"},
  };
  for (const auto& m : moves) {
    ui->navigate(m.nav);
    ASSERT_NE(ui->focused(), nullptr);
    EXPECT_EQ(ui->focused()->path(), m.focused);
  }
  ui->navigate(UiNav::Accept);
  EXPECT_EQ(count("/Game"), 1);
  ui->navigate(UiNav::Back);  // the screen's back button, wherever the focus is
  EXPECT_EQ(count("/Back"), 1);
}

// The first key focuses the screen's main action, not the first button in scene order; while the
// main action is hidden, the first button again.
TEST_F(UiSystemTest, TheFirstKeyFocusesTheScreensMainAction) {
  show(R"({"objects": [
    {"name": "Game", "components": [{"type": "Probe"}]},
    {"name": "Canvas", "children": [
      {"name": "Previous", "components": [
        {"type": "Button", "onClick": [{"target": "/Game#Probe", "op": "Ping"}]},
        {"type": "RectLayout", "anchor": [0, 0.5], "size": [140, 180]}]},
      {"name": "Select", "components": [
        {"type": "Button", "onClick": [{"target": "/Game#Probe", "op": "Count"}]},
        {"type": "RectLayout", "anchor": [0.5, 1], "size": [380, 115], "main": true}]}]}]})");
  ui->navigate(UiNav::Right);
  ASSERT_NE(ui->focused(), nullptr);
  EXPECT_EQ(ui->focused()->path(), "/Canvas/Select");
  ui->navigate(UiNav::Accept);
  EXPECT_EQ(count("/Game"), 1) << "Enter after the first key presses the main action";

  at("/Canvas/Select").setActive(false);
  ui->navigate(UiNav::Right);  // the focused button went away: the next key shows a new focus
  ASSERT_NE(ui->focused(), nullptr);
  EXPECT_EQ(ui->focused()->path(), "/Canvas/Previous");
}

TEST(UiNavNames, KeysAndPadButtonsMoveTheFocusAndOthersDoNot) {
  struct Case {
    const char* name;
    std::optional<UiNav> nav;
  };
  const Case cases[] = {
      {"Up", UiNav::Up},         {"dpdown", UiNav::Down},   {"LEFT", UiNav::Left},  // any case
      {"dpright", UiNav::Right}, {"Return", UiNav::Accept}, {"Keypad Enter", UiNav::Accept},
      {"a", UiNav::Accept},      {"Escape", UiNav::Back},   {"b", UiNav::Back},
      {"AC Back", UiNav::Back},  // a phone's back key
      {"W", std::nullopt},       {"Space", std::nullopt},   {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(UiSystem::navFor(c.name), c.nav) << c.name;
}

TEST_F(UiSystemTest, WhileAPauseButtonShowsTheKeysDriveAndOnlyBackIsTheUis) {
  show(kMenu);
  at("/Canvas/BackButton").get<RectLayout>()->pause = true;  // a driving screen
  ui->navigate(UiNav::Down);
  ui->navigate(UiNav::Accept);
  EXPECT_EQ(ui->focused(), nullptr);
  EXPECT_EQ(count("/Game"), 0);
  ui->navigate(UiNav::Back);  // Escape pauses
  EXPECT_EQ(count("/Back"), 1);
}

TEST_F(UiSystemTest, TheTouchDrivingControlsAreDrawnWhileDrivingWhereTheyTakeFingers) {
  show(kMenu);
  TouchControls touch;
  touch.setScreenSize(1920, 1080);
  ui->setTouchControls(&touch);
  const std::size_t menu = ui->build(1920, 1080).quads.size();
  at("/Canvas/BackButton").get<RectLayout>()->pause = true;  // now a driving screen
  const auto& wheel = touch.layout().wheel;
  const auto wheelQuad = [&]() -> const UiQuad* {
    for (const auto& q : ui->build(1920, 1080).quads) {
      const float cx = (q.corners[0].x + q.corners[2].x) / 2,
                  cy = (q.corners[0].y + q.corners[2].y) / 2;
      if (q.texture == UiTexture::Atlas && std::fabs(cx - wheel.centre.x) < 1 &&
          std::fabs(cy - wheel.centre.y) < 1) {
        return &q;
      }
    }
    return nullptr;
  };
  ASSERT_GT(ui->build(1920, 1080).quads.size(), menu);
  const UiQuad* still = wheelQuad();
  ASSERT_NE(still, nullptr);
  EXPECT_NEAR(still->corners[1].x - still->corners[0].x, 2 * wheel.radius, 1);  // upright
  // Turned by a drag: the drawn wheel turns with it.
  touch.fingerDown(1, {wheel.centre.x, wheel.centre.y - wheel.radius / 2});
  touch.fingerMove(1, {wheel.centre.x + wheel.radius / 2, wheel.centre.y});
  const UiQuad* turned = wheelQuad();
  ASSERT_NE(turned, nullptr);
  EXPECT_NEAR(turned->corners[1].y - turned->corners[0].y, 2 * wheel.radius, 1);  // a quarter turn
  // Hidden while keys or a gamepad drive, the driving screen draws as without them.
  touch.fingerUp(1);
  touch.hide();
  EXPECT_EQ(wheelQuad(), nullptr);
  const std::size_t hidden = ui->build(1920, 1080).quads.size();
  at("/Canvas/BackButton").get<RectLayout>()->pause = false;
  EXPECT_EQ(ui->build(1920, 1080).quads.size(), hidden) << "only the controls were left out";
  EXPECT_EQ(ui->build(1920, 1080).quads.size(), menu);  // not driving: not drawn
}

TEST_F(UiSystemTest, LosingTheWindowFocusPressesThePauseButtonOnlyWhenItCanBePressed) {
  show(kMenu);
  EXPECT_FALSE(ui->focusLost());  // a menu: nothing to pause
  at("/Canvas/BackButton").get<RectLayout>()->pause = true;
  EXPECT_TRUE(ui->focusLost());
  EXPECT_EQ(count("/Back"), 1);
  at("/Canvas/BackButton").get<Button>()->selectable = false;
  EXPECT_FALSE(ui->focusLost());
  EXPECT_EQ(count("/Back"), 1);
}

// An interstitial shown through the SDK, as the game's ad manager shows one.
void showInterstitial(Engine& engine) {
  auto ad = engine.ads().createInterstitial(AdSdk::testInterstitialUnitId(), 1);
  ad->load(AdRequest::makeDefault());
  engine.advance(engine.adNetwork().loadSeconds() + 0.1);
  ad->show();
}

TEST_F(UiSystemTest, AnInterstitialCoversTheWindowStopsFramesAndClosesAfterTwoSeconds) {
  show(kMenu);
  int closes = 0;  // the player's closes, as a recording learns of them
  ui->setAdCloseListener([&closes] { ++closes; });
  EXPECT_FALSE(ui->framesPaused());
  showInterstitial(*engine);
  ui->update(0);
  EXPECT_TRUE(ui->framesPaused());
  // It takes every input; the close button waits 2 s of real time.
  tap("/Canvas/Play");
  ui->navigate(UiNav::Back);
  EXPECT_EQ(count("/Game") + count("/Back"), 0);
  const UiRect close = ui->adCloseRect();
  ui->update(1.9);
  ui->pointerDown(close.x + 5, close.y + 5);
  ui->pointerUp(close.x + 5, close.y + 5);
  EXPECT_TRUE(ui->framesPaused());
  ui->update(0.2);
  EXPECT_TRUE(ui->adClosable());
  ui->pointerDown(close.x + 5, close.y + 5);
  ui->pointerUp(close.x + 5, close.y + 5);
  EXPECT_FALSE(ui->framesPaused());
  EXPECT_EQ(closes, 1) << "the early tap closed nothing";
  tap("/Canvas/Play");
  EXPECT_EQ(count("/Game"), 1);
  // The panel says what it is, over the whole window.
  const UiDrawList& list = ui->build(1920, 1080);
  EXPECT_EQ(list.quads.size(), ui->build(1920, 1080).quads.size());
  showInterstitial(*engine);
  ui->update(0);
  ui->update(2.5);
  ui->navigate(UiNav::Back);  // Escape or B closes it once the close button is active
  EXPECT_FALSE(ui->framesPaused());
  EXPECT_EQ(closes, 2);
  showInterstitial(*engine);
  ui->update(0);
  EXPECT_EQ(ui->closeAdNow(), "");
  EXPECT_EQ(closes, 2) << "a script's close is its own line already";
}

// A scripted run follows the frames: the close delay counts the frames' time from the ad's own
// show, however many frames ran before the UI looked and however long the machine took, and a
// script closes the ad at once.
TEST_F(UiSystemTest, FollowingFramesTheAdCountsFramesFromItsShowAndAScriptClosesIt) {
  show(kMenu);
  ui->followFrames();
  showInterstitial(*engine);
  advance(1.5);     // the script's frames, before anything is drawn
  ui->update(5.0);  // a slow machine: real time does not count
  EXPECT_TRUE(ui->framesPaused());
  EXPECT_FALSE(ui->adClosable());
  EXPECT_EQ(ui->adSecondsLeft(), 1);
  advance(0.6);
  ui->update(0);
  EXPECT_TRUE(ui->adClosable());
  EXPECT_EQ(ui->adSecondsLeft(), 0);
  EXPECT_EQ(ui->closeAdNow(), "");
  EXPECT_FALSE(ui->framesPaused());
  // The next one closes for a script before its button is active; with none showing it says so.
  showInterstitial(*engine);
  ui->update(0);
  EXPECT_EQ(ui->adSecondsLeft(), 2);
  EXPECT_EQ(ui->closeAdNow(), "");
  EXPECT_FALSE(ui->framesPaused());
  EXPECT_EQ(ui->closeAdNow(), "no advertisement shows");
}

TEST_F(UiSystemTest, TheAdPanelIsDrawnOverEverythingAndMarked) {
  show(kMenu);
  const std::size_t plain = ui->build(1920, 1080).quads.size();
  showInterstitial(*engine);
  const UiDrawList& list = ui->build(1920, 1080);
  ASSERT_GT(list.quads.size(), plain);
  const UiQuad& cover = list.quads[plain];
  EXPECT_EQ(cover.corners[0].x, 0);
  EXPECT_EQ(cover.corners[2].x, 1920);
  EXPECT_EQ(cover.corners[2].y, 1080);
  EXPECT_EQ(cover.color.a, 1);
  // "Advertisement" is 13 glyphs, and "Close in 2" and the line beneath follow it.
  std::size_t glyphs = 0;
  for (std::size_t i = plain + 1; i < list.quads.size(); ++i) {
    glyphs += list.quads[i].texture == UiTexture::Atlas;
  }
  EXPECT_GT(glyphs, 13u + 7u);
}

// A store that cannot save says so through its notice, which the test sets.
class NoticeStore : public MemoryPreferenceStore {
 public:
  explicit NoticeStore(std::shared_ptr<const std::string> line) : line_(std::move(line)) {}
  std::string notice() const override { return *line_; }

 private:
  std::shared_ptr<const std::string> line_;
};

// While progress is not saved the window says so in a strip across its top, over the screen's own
// elements (the locked button in the top-right corner) but under an interstitial; once the store
// saves again the strip goes.
TEST_F(UiSystemTest, TheSaveFailureStripShowsAcrossTheTopUntilSaved) {
  auto notice = std::make_shared<std::string>();
  configure = [notice](EngineConfig& c) { c.prefs = std::make_unique<NoticeStore>(notice); };
  restart();
  show(kMenu);
  auto strip = [&](const UiDrawList& list) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < list.quads.size(); ++i) {
      const UiQuad& q = list.quads[i];
      if (q.texture == UiTexture::None && q.corners[0].x == 0 && q.corners[0].y == 0 &&
          q.corners[2].x == 1920 && q.corners[2].y < 100 && q.color.r > 0.4f && q.color.g < 0.2f) {
        return i;
      }
    }
    return std::nullopt;
  };
  EXPECT_FALSE(strip(ui->build(1920, 1080)));
  *notice = "Progress could not be saved: the disk is full";
  const UiDrawList& list = ui->build(1920, 1080);
  const auto at = strip(list);
  ASSERT_TRUE(at);
  const float bottom = list.quads[*at].corners[2].y;
  std::size_t glyphs = 0, beneath = 0;
  for (std::size_t i = 0; i < list.quads.size(); ++i) {
    const UiQuad& q = list.quads[i];
    if (i > *at && q.texture == UiTexture::Atlas && q.corners[2].y <= bottom + 1) ++glyphs;
    // The locked button's face in the top-right corner.
    if (i < *at && q.corners[0].x > 1000 && q.corners[0].y == 0 && q.corners[2].x == 1920) {
      ++beneath;
    }
  }
  EXPECT_GE(glyphs, 37u) << "the notice's letters (all but its spaces), drawn over the strip";
  EXPECT_GE(beneath, 1u) << "the strip lies over the screen's own elements";
  showInterstitial(*engine);
  const UiDrawList& covered = ui->build(1920, 1080);
  const auto under = strip(covered);
  ASSERT_TRUE(under);
  bool coverAfter = false;
  for (std::size_t i = *under + 1; i < covered.quads.size(); ++i) {
    const UiQuad& q = covered.quads[i];
    coverAfter |= q.corners[0].y == 0 && q.corners[2].x == 1920 && q.corners[2].y == 1080;
  }
  EXPECT_TRUE(coverAfter) << "the interstitial is drawn over the strip";
  ASSERT_EQ(ui->closeAdNow(), "");
  notice->clear();
  EXPECT_FALSE(strip(ui->build(1920, 1080)));
}

TEST_F(UiSystemTest, DisplayedBannersAreMarkedRectanglesAndHiddenOnesAreNot) {
  show(kMenu);
  const std::size_t plain = ui->build(1920, 1080).quads.size();
  auto banner = engine->ads().createBanner(AdSdk::testBannerUnitId(), AdSize::mediumRectangle(),
                                           AdPosition::BottomLeft);
  banner->load(AdRequest::makeDefault());
  engine->advance(1.1);
  const UiDrawList& list = ui->build(1920, 1080);
  ASSERT_GT(list.quads.size(), plain);
  // Drawn first, beneath the game's panels: 300 x 250 dp in the bottom-left corner.
  const UiQuad& r = list.quads[0];
  EXPECT_EQ(r.corners[0].x, 0);
  EXPECT_NEAR(r.corners[2].x - r.corners[0].x, 450, 0.5);
  EXPECT_NEAR(r.corners[2].y - r.corners[0].y, 375, 0.5);
  EXPECT_NEAR(r.corners[2].y, 1080, 0.5);
  EXPECT_EQ(r.color.a, 1) << "the banner is see-through: an ad covers what lies under it";
  banner->hide();
  EXPECT_EQ(ui->build(1920, 1080).quads.size(), plain);
}

TEST_F(UiSystemTest, ALabelIsDrawnInsideItsButtonAndTheLooksFollowTheState) {
  show(kMenu);
  const UiScreen s = ui->screen();
  const UiRect play = s.find(&at("/Canvas/Play"))->rect;
  const UiDrawList& list = ui->build(1920, 1080);
  ASSERT_NE(list.atlas, nullptr);
  const auto fillOf = [&](const UiRect& r) -> UiColor {
    for (const auto& q : list.quads) {
      if (q.texture == UiTexture::None && q.corners[0].x == r.x && q.corners[0].y == r.y)
        return q.color;
    }
    return {0, 0, 0, -1};
  };
  int glyphs = 0;
  for (const auto& q : list.quads) {
    if (q.texture != UiTexture::Atlas) continue;
    const UiRect g{q.corners[0].x, q.corners[0].y, q.corners[2].x - q.corners[0].x,
                   q.corners[2].y - q.corners[0].y};
    if (!g.overlaps(play)) continue;
    EXPECT_TRUE(g.within(play)) << "a glyph of the label leaves its button";
    ++glyphs;
  }
  EXPECT_EQ(glyphs, 4);  // P l a y
  const UiColor normal = fillOf(play);
  const UiColor locked = fillOf(s.find(&at("/Canvas/Locked"))->rect);
  EXPECT_EQ(normal, (UiColor{0.2f, 0.4f, 0.8f, 1}));
  EXPECT_LT(locked.a, normal.a);  // the same colour in the scene, faded when not selectable
  ui->pointerMoved(play.x + 10, play.y + 10);
  const UiColor hovered = ui->build(1920, 1080).quads.empty() ? UiColor{} : fillOf(play);
  EXPECT_GT(hovered.r, normal.r);
  ui->pointerDown(play.x + 10, play.y + 10);
  ui->build(1920, 1080);
  EXPECT_LT(fillOf(play).r, normal.r);
}

}  // namespace
}  // namespace nh::uitest
