#pragma once

#include <string>
#include <vector>

#include "platform/core/Registry.h"

namespace nh {

class PreferenceStore;

// Where and how an on-screen element is drawn. Sizes and offsets are pixels of a 1920x1080
// reference screen; the window scales them all by (window height / 1080), so the layout keeps its
// proportions vertically and only the room left and right changes with the aspect ratio.
//
// The element's rectangle sits in its parent's: the nearest ancestor with a RectLayout, else the
// whole window. `anchor` is the point, in fractions of both rectangles (0 left/top, 1
// right/bottom), where the two coincide, before `offset` moves the element. A size of 0 on an axis
// takes the parent's extent on that axis.

// Two reference-pixel numbers, any finite values (offsets).
struct UiVec2 {
  float x = 0, y = 0;
  bool operator==(const UiVec2&) const = default;
};
// Fractions 0 to 1 of a rectangle.
struct UiAnchor {
  float x = 0.5f, y = 0.5f;
  bool operator==(const UiAnchor&) const = default;
};
// Reference pixels, each 0 (the parent's extent) or more.
struct UiSize {
  float w = 0, h = 0;
  bool operator==(const UiSize&) const = default;
};

enum class UiAlign { Left, Center, Right };
// Shapes drawn in code (an element may show one left of its text, or alone).
enum class UiIcon { None, Lock, Coin, ArrowLeft, ArrowRight, ArrowUp, Pause, Warning, Wheel };
// Elements that show engine state instead of (or beside) a Text.
// A spinner turns on the UI's clock: the screen is waiting, not stuck.
enum class UiWidget { None, Speedometer, IndicatorLeft, IndicatorRight, Route, Spinner };

const char* uiIconName(UiIcon icon);
const char* uiWidgetName(UiWidget widget);

template <>
struct FieldTraits<UiVec2> {
  static constexpr const char* kType = "vec2";
  static std::string read(UiVec2& out, const nlohmann::json& j, RefResolver&);
  static std::string print(const UiVec2& v);
};
template <>
struct FieldTraits<UiAnchor> {
  static constexpr const char* kType = "anchor";
  static std::string read(UiAnchor& out, const nlohmann::json& j, RefResolver&);
  static std::string print(const UiAnchor& v);
};
template <>
struct FieldTraits<UiSize> {
  static constexpr const char* kType = "size";
  static std::string read(UiSize& out, const nlohmann::json& j, RefResolver&);
  static std::string print(const UiSize& v);
};
template <>
struct FieldTraits<UiAlign> {
  static constexpr const char* kType = "align";
  static std::string read(UiAlign& out, const nlohmann::json& j, RefResolver&);
  static std::string print(const UiAlign& v);
};
template <>
struct FieldTraits<UiIcon> {
  static constexpr const char* kType = "icon";
  static std::string read(UiIcon& out, const nlohmann::json& j, RefResolver&);
  static std::string print(const UiIcon& v) { return uiIconName(v); }
};
template <>
struct FieldTraits<UiWidget> {
  static constexpr const char* kType = "widget";
  static std::string read(UiWidget& out, const nlohmann::json& j, RefResolver&);
  static std::string print(const UiWidget& v) { return uiWidgetName(v); }
};

// A font size in reference pixels: above 0 and at most kMaxFontSize.
struct UiFontSize {
  static constexpr float kMaxFontSize = 400;
  float px = 40;
  bool operator==(const UiFontSize&) const = default;
};
template <>
struct FieldTraits<UiFontSize> {
  static constexpr const char* kType = "fontSize";
  static std::string read(UiFontSize& out, const nlohmann::json& j, RefResolver&);
  static std::string print(const UiFontSize& v) { return formatFloat(v.px); }
};

class RectLayout : public Component {
 public:
  UiAnchor anchor;
  UiVec2 offset;
  UiSize size;
  Color color{0, 0, 0, 0};  // the element's fill; a button's normal look (alpha 0: none)
  Color textColor{1, 1, 1, 1};
  UiFontSize fontSize;
  UiAlign align = UiAlign::Center;
  UiIcon icon = UiIcon::None;
  UiWidget widget = UiWidget::None;
  std::string prefix;  // drawn before and after the Text's text, unless that text is blank
  std::string suffix;
  // When set, the integer preference whose value picks the prefix from `prefixes` (one mission
  // label reads "Level 3" in one mode and "Lesson 3" in another); a value past the list's end, or
  // an empty entry, keeps `prefix`.
  std::string prefixPref;
  std::vector<std::string> prefixes;
  // A panel that covers what is beneath it: while it shows, nothing drawn before it takes input,
  // and the window is dimmed behind it.
  bool modal = false;
  // The screen's back button (Escape, gamepad B); the pause button while driving.
  bool back = false;
  // The screen's main action: the first arrow key or D-pad move focuses it.
  bool main = false;
  // Pressed when the window loses focus while it can be pressed (the driving pause).
  bool pause = false;
  // The option now in force among its row's buttons (a setting's value): drawn marked as chosen,
  // never greyed, even while the game keeps it from being pressed again. Set by the screen's
  // behaviour, or, with `chosenPref`, read from that integer preference at every drawing: chosen
  // when it reads `chosenValue` (with `chosenOtherwise`: when it reads anything else), the way
  // the game itself reads the switch.
  bool chosen = false;
  std::string chosenPref;
  int chosenValue = 0;
  bool chosenOtherwise = false;
  // Part of the driving HUD (speed, lamps, level, music, horn, route arrow): not shown, with its
  // subtree, while a cutscene shows (an active CutsceneView).
  bool hud = false;

  // The prefix to draw now: `prefixes`' entry for the preference's value, else `prefix`.
  const std::string& shownPrefix(const PreferenceStore& prefs) const;
  // Whether it is drawn as the chosen option now.
  bool shownChosen(const PreferenceStore& prefs) const;

  static void describe(ClassBuilder<RectLayout>& c) {
    c.field("anchor", &RectLayout::anchor)
        .field("offset", &RectLayout::offset)
        .field("size", &RectLayout::size)
        .field("color", &RectLayout::color)
        .field("textColor", &RectLayout::textColor)
        .field("fontSize", &RectLayout::fontSize)
        .field("align", &RectLayout::align)
        .field("icon", &RectLayout::icon)
        .field("widget", &RectLayout::widget)
        .field("prefix", &RectLayout::prefix)
        .field("suffix", &RectLayout::suffix)
        .field("prefixPref", &RectLayout::prefixPref)
        .field("prefixes", &RectLayout::prefixes)
        .field("modal", &RectLayout::modal)
        .field("back", &RectLayout::back)
        .field("main", &RectLayout::main)
        .field("pause", &RectLayout::pause)
        .field("chosen", &RectLayout::chosen)
        .field("chosenPref", &RectLayout::chosenPref)
        .field("chosenValue", &RectLayout::chosenValue)
        .field("chosenOtherwise", &RectLayout::chosenOtherwise)

        .field("hud", &RectLayout::hud);
  }
};

}  // namespace nh
