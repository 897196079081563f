/*
 * Checks the layout that UiScreen computes from a loaded scene and a window size: where elements
 * land, which objects take part, and which button a press reaches. Each test loads a scene with
 * run() and builds a UiScreen straight from the engine, so no UiSystem or font is needed. Elements
 * are then looked up by their scene object, with null for one that is not laid out. After a change
 * to the scene the tests build a new UiScreen instead of asking the earlier one again.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/UiFixture.h"

namespace nh::uitest {
namespace {

using UiScreenTest = UiFixture;

// Canvas has no RectLayout, so Panel and Corner are placed against the window itself. Panel gives
// no anchor and is centred. Inner is active in its own right, but its parent Off is not.
constexpr const char* kPanels = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "Panel", "components": [{"type": "RectLayout", "size": [800, 600]}], "children": [
      {"name": "TopLeft", "components": [{"type": "RectLayout", "anchor": [0, 0], "offset": [10, 20], "size": [100, 50]}]},
      {"name": "BottomRight", "components": [{"type": "RectLayout", "anchor": [1, 1], "size": [100, 50]}]},
      {"name": "Wide", "components": [{"type": "RectLayout", "anchor": [0.5, 0], "size": [0, 80]}]}]},
    {"name": "Corner", "components": [{"type": "RectLayout", "anchor": [1, 0], "offset": [-20, 20], "size": [200, 100]}]},
    {"name": "Off", "active": false, "children": [
      {"name": "Inner", "components": [{"type": "RectLayout", "size": [10, 10]}]}]}]}]})";

// An anchor lines up the same fraction of the element and of its parent, then the offset is added.
// Corner at 1920 wide has x = 1 * (1920 - 200) - 20 = 1700, and BottomRight ends flush with Panel:
// 560 + 800 - 100 = 1260.
TEST_F(UiScreenTest, PlacesElementsByAnchorOffsetAndSizeScaledByWindowHeight) {
  struct Case {
    int width, height;
    const char* path;
    UiRect expected;
  };
  // In the 1280x720 rows the scale is 720 / 1080 = 2/3. Panel shrinks to 533.3 by 400 and starts
  // at (373.3, 160); TopLeft adds its scaled offset of (6.7, 13.3) and lands at (380, 173.3).
  const Case cases[] = {
      // the reference window: reference pixels are window pixels
      {1920, 1080, "/Canvas/Panel", {560, 240, 800, 600}},
      {1920, 1080, "/Canvas/Panel/TopLeft", {570, 260, 100, 50}},
      {1920, 1080, "/Canvas/Panel/BottomRight", {1260, 790, 100, 50}},
      {1920, 1080, "/Canvas/Panel/Wide", {560, 240, 800, 80}},  // size 0: the parent's width
      {1920, 1080, "/Canvas/Corner", {1700, 20, 200, 100}},
      // 4:3 and 21:9 at the same height: only the room at the sides changes
      {1440, 1080, "/Canvas/Panel", {320, 240, 800, 600}},
      {1440, 1080, "/Canvas/Corner", {1220, 20, 200, 100}},
      {2520, 1080, "/Canvas/Panel", {860, 240, 800, 600}},
      {2520, 1080, "/Canvas/Corner", {2300, 20, 200, 100}},
      // 720 rows: everything two thirds, offsets too
      {1280,
       720,
       "/Canvas/Panel/TopLeft",
       {1280 / 2.f - 800 / 3.f + 20 / 3.f, 160 + 40 / 3.f, 200 / 3.f, 100 / 3.f}},
      {1280, 720, "/Canvas/Corner", {1280 - 400 / 3.f - 40 / 3.f, 40 / 3.f, 400 / 3.f, 200 / 3.f}},
  };
  run(kPanels);
  for (const auto& c : cases) {
    // The scene is loaded once and only the window size varies, so a wrong rectangle points at the
    // layout and not at loading.
    const UiScreen s(*engine, c.width, c.height);
    const UiElement* e = s.find(&at(c.path));
    ASSERT_NE(e, nullptr) << c.path;
    EXPECT_NEAR(e->rect.x, c.expected.x, 0.01) << c.path << " at " << c.width << "x" << c.height;
    EXPECT_NEAR(e->rect.y, c.expected.y, 0.01) << c.path << " at " << c.width << "x" << c.height;
    EXPECT_NEAR(e->rect.w, c.expected.w, 0.01) << c.path;
    EXPECT_NEAR(e->rect.h, c.expected.h, 0.01) << c.path;
  }
}

// Panel carries both layouts, Corner only a RectLayout. The object Off is itself active; just its
// PortraitLayout is disabled, so it must still be laid out, by its RectLayout.
constexpr const char* kUpright = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "Panel", "components": [
      {"type": "RectLayout", "size": [800, 600]},
      {"type": "PortraitLayout", "anchor": [0.5, 0], "offset": [0, 100], "size": [1000, 1200], "fontSize": 60}],
     "children": [
      {"name": "TopLeft", "components": [{"type": "RectLayout", "anchor": [0, 0], "offset": [10, 20], "size": [100, 50], "fontSize": 44}]}]},
    {"name": "Corner", "components": [{"type": "RectLayout", "anchor": [1, 0], "offset": [-20, 20], "size": [200, 100]}]},
    {"name": "Off", "components": [
      {"type": "RectLayout", "size": [300, 300]},
      {"type": "PortraitLayout", "enabled": false, "size": [900, 900]}]}]}]})";

// A window taller than wide lays out by the PortraitLayouts, on a reference screen 1080 wide (at
// least 1920 high: a squarer window scales by its height); the other elements keep their
// RectLayout's places there, and a wide or square window ignores the PortraitLayouts.
TEST_F(UiScreenTest, AnUprightWindowPlacesElementsByTheirPortraitLayouts) {
  struct Case {
    int width, height;
    const char* path;
    UiRect expected;
    // In reference pixels, not window pixels: Panel keeps 60 at 540x1200, where its rectangle is
    // drawn at half size.
    float fontPx;
  };
  // The upright scale is the smaller of width / 1080 and height / 1920. At 540x1200 that is
  // min(0.5, 0.625) = 0.5, so Panel is 500 wide and starts at (540 - 500) / 2 = 20. At 1440x1920
  // it is min(1.33, 1) = 1, which leaves 220 on each side. The 1000x1000 window uses the wide
  // rule, 1000 / 1080, hence the divisions by 1.08.
  const Case cases[] = {
      // 9:16 at the reference size
      {1080, 1920, "/Canvas/Panel", {40, 100, 1000, 1200}, 60},
      {1080, 1920, "/Canvas/Panel/TopLeft", {50, 120, 100, 50}, 44},  // in the upright panel
      {1080, 1920, "/Canvas/Corner", {860, 20, 200, 100}, 40},
      // a phone, narrower than 9:16: by the width, the extra height left at the bottom
      {540, 1200, "/Canvas/Panel", {20, 50, 500, 600}, 60},
      {540, 1200, "/Canvas/Corner", {430, 10, 100, 50}, 40},
      // 3:4, squarer than 9:16: by the height, room at the sides
      {1440, 1920, "/Canvas/Panel", {220, 100, 1000, 1200}, 60},
      // a disabled PortraitLayout is not used
      {1080, 1920, "/Canvas/Off", {390, 810, 300, 300}, 40},
      // wide and square windows: the RectLayouts alone
      {1920, 1080, "/Canvas/Panel", {560, 240, 800, 600}, 40},
      {1000,
       1000,
       "/Canvas/Panel",
       {500 - 800 / 1.08f / 2, 500 - 600 / 1.08f / 2, 800 / 1.08f, 600 / 1.08f},
       40},
  };
  run(kUpright);
  for (const auto& c : cases) {
    const UiScreen s(*engine, c.width, c.height);
    const std::string where =
        std::string(c.path) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height);
    // The comparison is strict: a square window counts as wide.
    EXPECT_EQ(s.upright(), c.height > c.width) << where;
    const UiElement* e = s.find(&at(c.path));
    ASSERT_NE(e, nullptr) << where;
    EXPECT_NEAR(e->rect.x, c.expected.x, 0.01) << where;
    EXPECT_NEAR(e->rect.y, c.expected.y, 0.01) << where;
    EXPECT_NEAR(e->rect.w, c.expected.w, 0.01) << where;
    EXPECT_NEAR(e->rect.h, c.expected.h, 0.01) << where;
    EXPECT_FLOAT_EQ(e->fontPx, c.fontPx) << where;
  }
}

TEST_F(UiScreenTest, InactiveObjectsHideTheirSubtreeAndParentsChainThroughPlainObjects) {
  run(kPanels);
  const UiScreen s(*engine, 1920, 1080);
  // at() finds objects under an inactive parent too, so the null here comes from the layout
  // leaving Inner out.
  EXPECT_EQ(s.find(&at("/Canvas/Off/Inner")), nullptr);
  // Panel, its three children and Corner. Canvas is active but has no RectLayout, so it is no
  // element.
  EXPECT_EQ(s.elements().size(), 5u);
  const UiElement* wide = s.find(&at("/Canvas/Panel/Wide"));
  // isAncestor() takes indices into elements(), the ancestor first. find() returns a pointer into
  // that same array, so subtracting its start gives the index; both must come from the same
  // UiScreen.
  EXPECT_TRUE(s.isAncestor(static_cast<int>(s.find(&at("/Canvas/Panel")) - s.elements().data()),
                           static_cast<int>(wide - s.elements().data())));
  at("/Canvas/Panel").setActive(false);
  const UiScreen after(*engine, 1920, 1080);
  EXPECT_EQ(after.elements().size(), 1u);  // the corner only
}

// Label lies over Play and has no Button of its own. Locked is a button that cannot be selected,
// with an icon on top. Wait starts inactive and, once switched on, is a modal panel that holds the
// Cancel button.
constexpr const char* kButtons = R"({"objects": [
  {"name": "Game", "components": [{"type": "Probe"}]},
  {"name": "Canvas", "children": [
    {"name": "Play", "components": [{"type": "Button", "onClick": [{"target": "/Game#Probe", "op": "Count"}]},
                                    {"type": "RectLayout", "anchor": [0, 0], "size": [200, 100]}],
     "children": [{"name": "Label", "components": [{"type": "Text", "text": "Play"}, {"type": "RectLayout"}]}]},
    {"name": "Locked", "components": [{"type": "Button", "selectable": false}, {"type": "RectLayout", "anchor": [1, 0], "size": [200, 100]}],
     "children": [{"name": "Lock", "components": [{"type": "RectLayout", "icon": "lock"}]}]},
    {"name": "Wait", "active": false, "components": [{"type": "RectLayout", "modal": true, "color": [0, 0, 0, 0.8]}],
     "children": [{"name": "Cancel", "components": [{"type": "Button"}, {"type": "RectLayout", "anchor": [0.5, 1], "size": [200, 100]}]}]}]}]})";

TEST_F(UiScreenTest, PressesReachTheTopmostButtonThroughLabelsButNotThroughAModalPanel) {
  run(kButtons);
  // Turns a miss into the word "none", so a null result fails as a readable comparison instead of
  // being dereferenced.
  const auto named = [](const UiElement* e) { return e ? e->object->name() : std::string("none"); };
  {
    const UiScreen s(*engine, 1920, 1080);
    EXPECT_EQ(named(s.buttonAt(100, 50)), "Play");   // through its own label
    // The point is inside Locked, which spans x from 1720 to 1920 and y from 0 to 100, so the miss
    // is due to the button's state and not to its place.
    EXPECT_EQ(named(s.buttonAt(1800, 50)), "none");  // locked: not selectable, and the lock
    EXPECT_EQ(named(s.buttonAt(960, 540)), "none");  // nothing there
    // Only Play counts: Locked is not selectable, and Cancel is under the inactive Wait.
    EXPECT_EQ(s.selectable().size(), 1u);
  }
  at("/Canvas/Wait").setActive(true);
  const UiScreen s(*engine, 1920, 1080);
  EXPECT_EQ(named(s.buttonAt(100, 50)), "none");  // beneath the wait panel
  // Play is still laid out beneath the modal panel, so find() returns it; it is just not live. An
  // inactive object would have no element at all.
  EXPECT_FALSE(s.find(&at("/Canvas/Play"))->live);
  // The centre of a 200 by 100 box at the bottom middle of the window. A modal panel blocks what
  // lies beneath it, not its own children.
  EXPECT_EQ(named(s.buttonAt(960, 1030)), "Cancel");
  ASSERT_EQ(s.selectable().size(), 1u);
  EXPECT_EQ(s.selectable()[0]->object->name(), "Cancel");
}

}  // namespace
}  // namespace nh::uitest
