/*
 * Checks how the UI's layout components come out of scene JSON: good values land in the fields,
 * and bad ones are refused with a message naming the component and the field. A test either gives
 * a whole scene to run() and reads the component back through at(path), or gives a faulty scene to
 * loadErrors() and matches the error text. No window size or font takes part, because show() is
 * not called here; the checks stop at component values and leave placement on screen to the
 * UiScreen tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/components/Route.h"
#include "platform/ui/Caption.h"
#include "platform/ui/PortraitLayout.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiFixture.h"

namespace nh::uitest {
namespace {

using RectLayoutTest = UiFixture;

// The fields go in right after the type's trailing comma, so they must be one or more JSON members
// with commas between them and none at the end; an empty string would leave a dangling comma.
std::string sceneWith(const std::string& layoutFields) {
  return R"({"objects": [{"name": "Box", "components": [{"type": "RectLayout", )" + layoutFields +
         "}]}]}";
}

TEST_F(RectLayoutTest, ReadsEveryFieldFromTheSceneFile) {
  run(sceneWith(R"("anchor": [0, 1], "offset": [12, -8.5], "size": [300, 0],
      "color": [0.1, 0.2, 0.3, 0.9], "textColor": [1, 1, 0, 1], "fontSize": 52,
      "align": "right", "icon": "lock", "widget": "speedometer", "prefix": "Coins: ",
      "suffix": " c", "modal": true, "back": true, "pause": true)"));
  const auto& l = *at("/Box").get<RectLayout>();
  EXPECT_EQ(l.anchor, (UiAnchor{0, 1}));
  EXPECT_EQ(l.offset, (UiVec2{12, -8.5f}));
  // The height of 0 is kept as written. It is replaced by the parent's extent only at layout, so
  // reading the component back still gives 0.
  EXPECT_EQ(l.size, (UiSize{300, 0}));
  EXPECT_EQ(l.color, (Color{0.1f, 0.2f, 0.3f, 0.9f}));
  EXPECT_EQ(l.fontSize.px, 52);
  EXPECT_EQ(l.align, UiAlign::Right);
  EXPECT_EQ(l.icon, UiIcon::Lock);
  EXPECT_EQ(l.widget, UiWidget::Speedometer);
  EXPECT_EQ(l.prefix, "Coins: ");
  EXPECT_EQ(l.suffix, " c");
  EXPECT_TRUE(l.modal && l.back && l.pause);
}

TEST_F(RectLayoutTest, RefusesValuesOutsideTheirRangeOrForm) {
  struct Case {
    const char* fields;
    const char* error;  // a part of the one error line
  };
  // Each row breaks one rule in one field, so its scene yields a single error. The font size is
  // tried just outside both ends of its range, at 0 and at 401.
  const Case cases[] = {
      // anchors are fractions of the parent
      {R"("anchor": [1.5, 0])", "RectLayout.anchor: an anchor is two fractions from 0 to 1"},
      {R"("anchor": [-0.1, 0])", "RectLayout.anchor: an anchor is two fractions"},
      // sizes are never negative; 0 means the parent's extent
      {R"("size": [-1, 10])", "RectLayout.size: a size is two numbers of 0"},
      // three numbers are not a 2D value
      {R"("offset": [1, 2, 3])", "RectLayout.offset: expected an array of 2 numbers"},
      {R"("fontSize": 0)", "RectLayout.fontSize: a font size is above 0 and at most 400"},
      {R"("fontSize": 401)", "RectLayout.fontSize: a font size is above 0"},
      {R"("fontSize": "big")", "RectLayout.fontSize: expected a number"},
      // words are checked against their lists, which the message gives
      {R"("align": "middle")", R"(RectLayout.align: expected one of "left", "center", "right")"},
      {R"("icon": "star")", R"(RectLayout.icon: expected one of "none", "lock", "coin")"},
      {R"("widget": "clock")", R"(RectLayout.widget: expected one of "none", "speedometer")"},
      {R"("modal": 1)", "RectLayout.modal: expected true or false"},
  };
  for (const auto& c : cases) {
    const auto errors = loadErrors(sceneWith(c.fields));
    // ASSERT leaves the test here on a wrong count, since errors[0] below would read past the end
    // of an empty list. A count of one also shows that a bad field sets off no second error.
    ASSERT_EQ(errors.size(), 1u) << c.fields;
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    // The message must also give the object's path, so that the mistake can be found in a scene
    // with many objects.
    EXPECT_NE(errors[0].find("/Box"), std::string::npos) << errors[0];
  }
}

// A PortraitLayout reads its place as a RectLayout does; its font size may be 0 (the
// RectLayout's), never negative or past the largest.
TEST_F(RectLayoutTest, APortraitLayoutReadsItsPlaceAndRefusesABadFontSize) {
  // Neither component gives a fontSize here, so both keep their defaults for the fontPx check
  // below.
  run(R"({"objects": [{"name": "Box", "components": [{"type": "RectLayout"},
      {"type": "PortraitLayout", "anchor": [0, 1], "offset": [12, -8], "size": [300, 0]}]}]})");
  const auto& p = *at("/Box").get<PortraitLayout>();
  EXPECT_EQ(p.anchor, (UiAnchor{0, 1}));
  EXPECT_EQ(p.offset, (UiVec2{12, -8}));
  EXPECT_EQ(p.size, (UiSize{300, 0}));
  // fontPx takes the RectLayout as an argument because a PortraitLayout size of 0 defers to it; 40
  // is the size a RectLayout has when its scene gives none.
  EXPECT_EQ(p.fontPx(*at("/Box").get<RectLayout>()), 40) << "0: the RectLayout's";
  struct Case {
    const char* fields;
    const char* error;
  };
  const Case cases[] = {
      {R"("fontSize": -1)", "PortraitLayout.fontSize: must be 0 (the RectLayout's) or above"},
      {R"("fontSize": 401)", "PortraitLayout.fontSize: must be 0"},
      {R"("anchor": [2, 0])", "PortraitLayout.anchor: an anchor is two fractions from 0 to 1"},
      {R"("size": [10, -1])", "PortraitLayout.size: a size is two numbers of 0"},
  };
  for (const auto& c : cases) {
    // sceneWith() cannot be used, as it puts the fields into the RectLayout; here they must land
    // in the PortraitLayout beside it.
    const auto errors = loadErrors(R"({"objects": [{"name": "Box", "components": [
        {"type": "RectLayout"}, {"type": "PortraitLayout", )" +
                                   std::string(c.fields) + "}]}]}");
    ASSERT_EQ(errors.size(), 1u) << c.fields;
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
  }
}

// A preference picks the prefix from the list; what the list does not cover keeps the plain one.
TEST_F(RectLayoutTest, APreferencePicksThePrefixFromItsList) {
  // The preference's value is an index into the list: Mode 1 picks "Stage ". The empty strings at
  // 0 and 2 mean no entry, not an empty prefix.
  run(sceneWith(R"("prefix": "Level ", "prefixPref": "Mode", "prefixes": ["", "Stage ", ""])"));
  const auto& l = *at("/Box").get<RectLayout>();
  struct Case {
    int mode;
    const char* shown;
  };
  const Case cases[] = {
      {1, "Stage "},                  // the list's own entry
      {0, "Level "},                  // an empty entry
      {2, "Level "},  {3, "Level "},  // past the list's end
      {-1, "Level "},                 // below its start
  };
  for (const Case& c : cases) {
    // The preference changes after the scene has loaded, and the same component must follow it
    // without a reload, since shownPrefix() is given the preferences on each call.
    engine->prefs().setInt("Mode", c.mode);
    EXPECT_EQ(l.shownPrefix(engine->prefs()), c.shown) << "Mode " << c.mode;
  }
}

TEST_F(RectLayoutTest, RouteAndCaptionLoadWithTheirChecks) {
  run(R"({"objects": [
    {"name": "Way", "components": [{"type": "Route", "points": [[0, 0, 10], [5, 0, 20]], "reach": 4}]},
    {"name": "Voice", "components": [{"type": "Caption", "text": "Turn left", "seconds": 1.5}]}]})");
  EXPECT_EQ(at("/Way").get<Route>()->points.size(), 2u);
  EXPECT_EQ(at("/Voice").get<Caption>()->text, "Turn left");
  const auto errors = loadErrors(R"({"objects": [{"name": "Way", "components": [
    {"type": "Route", "points": []}]}]})");
  // An empty list is valid JSON of the right type, so this error comes from the least number of
  // elements the field asks for.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Route.points: needs at least 1 elements"), std::string::npos);
}

}  // namespace
}  // namespace nh::uitest
