/*
 * Turns the layout field types to and from their scene-file form and works out which prefix and
 * chosen state a RectLayout shows. Each read checks its JSON first and assigns `out` only once it
 * passes, returning "" on success or the reason as text, so a refused value leaves the field as it
 * was. The word-valued types share one table per enum for reading and for naming, which keeps the
 * two directions in step. The two RectLayout methods store nothing and ask the PreferenceStore at
 * each call.
 */
#include "platform/ui/RectLayout.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "platform/services/PreferenceStore.h"

namespace nh {

namespace {

template <class E, std::size_t N>
std::string readWord(E& out, const nlohmann::json& j,
                     const std::array<std::pair<std::string_view, E>, N>& words) {
  // Collects the accepted words during the search, so a miss can list them: kAligns gives expected
  // one of "left", "center", "right". The match is exact, including case, and a value that is not
  // a string ends in the same message.
  std::string all;
  for (const auto& [word, value] : words) {
    if (j.is_string() && j.get<std::string>() == word) {
      out = value;
      return {};
    }
    all += (all.empty() ? "\"" : ", \"") + std::string(word) + "\"";
  }
  return "expected one of " + all;
}

constexpr std::array<std::pair<std::string_view, UiAlign>, 3> kAligns{{
    {"left", UiAlign::Left},
    {"center", UiAlign::Center},
    {"right", UiAlign::Right},
}};
// A new enumerator needs a row here and a higher count; without a row it cannot be read and its
// name comes out as "?".
constexpr std::array<std::pair<std::string_view, UiIcon>, 9> kIcons{{
    {"none", UiIcon::None},
    {"lock", UiIcon::Lock},
    {"coin", UiIcon::Coin},
    {"arrow-left", UiIcon::ArrowLeft},
    {"arrow-right", UiIcon::ArrowRight},
    {"arrow-up", UiIcon::ArrowUp},
    {"pause", UiIcon::Pause},
    {"warning", UiIcon::Warning},
    {"wheel", UiIcon::Wheel},
}};
constexpr std::array<std::pair<std::string_view, UiWidget>, 6> kWidgets{{
    {"none", UiWidget::None},
    {"speedometer", UiWidget::Speedometer},
    {"indicator-left", UiWidget::IndicatorLeft},
    {"indicator-right", UiWidget::IndicatorRight},
    {"route", UiWidget::Route},
    {"spinner", UiWidget::Spinner},
}};

template <class E, std::size_t N>
const char* nameOf(E value, const std::array<std::pair<std::string_view, E>, N>& words) {
  for (const auto& [word, v] : words) {
    // data() serves as a C string only because the tables' views cover whole string literals,
    // which are null-terminated and outlive every caller.
    if (v == value) return word.data();
  }
  return "?";
}

}  // namespace

const char* uiIconName(UiIcon icon) {
  return nameOf(icon, kIcons);
}
const char* uiWidgetName(UiWidget widget) {
  return nameOf(widget, kWidgets);
}

std::string FieldTraits<UiVec2>::read(UiVec2& out, const nlohmann::json& j, RefResolver&) {
  float v[2];
  if (auto e = readFloats(j, v, 2); !e.empty()) return e;
  out = {v[0], v[1]};
  return {};
}
std::string FieldTraits<UiVec2>::print(const UiVec2& v) {
  return formatFloat(v.x) + " " + formatFloat(v.y);
}

std::string FieldTraits<UiAnchor>::read(UiAnchor& out, const nlohmann::json& j, RefResolver&) {
  float v[2];
  if (auto e = readFloats(j, v, 2); !e.empty()) return e;
  if (v[0] < 0 || v[0] > 1 || v[1] < 0 || v[1] > 1) {
    return "an anchor is two fractions from 0 to 1 ([0, 0] top left, [1, 1] bottom right)";
  }
  out = {v[0], v[1]};
  return {};
}
std::string FieldTraits<UiAnchor>::print(const UiAnchor& v) {
  return formatFloat(v.x) + " " + formatFloat(v.y);
}

std::string FieldTraits<UiSize>::read(UiSize& out, const nlohmann::json& j, RefResolver&) {
  float v[2];
  if (auto e = readFloats(j, v, 2); !e.empty()) return e;
  if (v[0] < 0 || v[1] < 0) return "a size is two numbers of 0 (the parent's extent) or more";
  out = {v[0], v[1]};
  return {};
}
std::string FieldTraits<UiSize>::print(const UiSize& v) {
  return formatFloat(v.w) + " " + formatFloat(v.h);
}

std::string FieldTraits<UiAlign>::read(UiAlign& out, const nlohmann::json& j, RefResolver&) {
  return readWord(out, j, kAligns);
}
std::string FieldTraits<UiAlign>::print(const UiAlign& v) {
  return nameOf(v, kAligns);
}

std::string FieldTraits<UiIcon>::read(UiIcon& out, const nlohmann::json& j, RefResolver&) {
  return readWord(out, j, kIcons);
}

std::string FieldTraits<UiWidget>::read(UiWidget& out, const nlohmann::json& j, RefResolver&) {
  return readWord(out, j, kWidgets);
}

std::string FieldTraits<UiFontSize>::read(UiFontSize& out, const nlohmann::json& j, RefResolver&) {
  float px = 0;
  if (auto e = readFloat32(j, px); !e.empty()) return e;
  // Negating px > 0 also refuses a NaN, which fails every comparison; the maximum itself passes.
  if (!(px > 0) || px > UiFontSize::kMaxFontSize) {
    return "a font size is above 0 and at most " + formatFloat(UiFontSize::kMaxFontSize) +
           " reference pixels";
  }
  out.px = px;
  return {};
}

const std::string& RectLayout::shownPrefix(const PreferenceStore& prefs) const {
  if (prefixPref.empty()) return prefix;
  const int v = prefs.getInt(prefixPref);
  // A negative value also falls back to `prefix`. The reference returned is to one of this
  // layout's own strings, so it lasts no longer than they do.
  if (v < 0 || static_cast<std::size_t>(v) >= prefixes.size()) return prefix;
  const std::string& chosen = prefixes[static_cast<std::size_t>(v)];
  return chosen.empty() ? prefix : chosen;
}

bool RectLayout::shownChosen(const PreferenceStore& prefs) const {
  if (chosenPref.empty()) return chosen;
  // The != flips the match when chosenOtherwise is set: with chosenValue 1, a preference of 0
  // gives false != true, so chosen, and 1 gives not chosen.
  return (prefs.getInt(chosenPref) == chosenValue) != chosenOtherwise;
}

}  // namespace nh
