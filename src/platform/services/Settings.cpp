/*
 * Turns the player's settings into TOML text and back. Loading starts from the defaults, parses
 * the whole file, then copies in each value that passes its type and range check, while the
 * refused ones gather in one list that becomes a single message. Saving builds the same five
 * sections, writes them to a temporary file and renames it into place. The two name arrays tie the
 * file's words to numbers by position, so loading and saving both depend on their order.
 */
#include "platform/services/Settings.h"

#include <toml++/toml.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services/UserFolders.h"

namespace nh {

namespace fs = std::filesystem;

namespace {

// Indexed by WindowMode's value, so the order must follow the enum: "borderless" at index 2 is
// Borderless.
constexpr std::array<std::string_view, 3> kModeNames{"windowed", "fullscreen", "borderless"};
// Settings::quality + 1 indexes this.
constexpr std::array<std::string_view, 4> kQualityNames{"auto", "low", "medium", "high"};

// Collects what was wrong with the file, for one message at the end.
struct Problems {
  std::vector<std::string> items;
  void add(std::string s) { items.push_back(std::move(s)); }
};

// Like the other read helpers, leaves `out` as it was both when the key is missing, which is
// silent, and when the value is refused, which adds a problem. The caller passes a field that
// already holds its default.
void readInt(const toml::table& t, std::string_view section, std::string_view key, int lo, int hi,
             int& out, Problems& p) {
  const toml::node* n = t.get(key);
  if (!n) return;
  // Only a TOML integer matches, so 1280.0 or "1280" is refused, not converted. The range is
  // checked in 64 bits, before the cast to int could lose anything.
  const auto v = n->value_exact<int64_t>();
  if (!v || *v < lo || *v > hi) {
    p.add(std::string(section) + "." + std::string(key) + " must be a whole number from " +
          std::to_string(lo) + " to " + std::to_string(hi));
    return;
  }
  out = static_cast<int>(*v);
}

void readFloat(const toml::table& t, std::string_view section, std::string_view key, double lo,
               double hi, float& out, Problems& p) {
  const toml::node* n = t.get(key);
  if (!n) return;
  // Whole numbers are numbers too: `master_volume = 1`.
  std::optional<double> v = n->value_exact<double>();
  if (!v) {
    if (auto i = n->value_exact<int64_t>()) v = static_cast<double>(*i);
  }
  // Written as "not inside the range" so that nan, which TOML allows, is refused too; it would
  // slip past a test for below `lo` or above `hi`.
  if (!v || !(*v >= lo && *v <= hi)) {
    std::ostringstream s;
    s << section << "." << key << " must be a number from " << lo << " to " << hi;
    p.add(s.str());
    return;
  }
  out = static_cast<float>(*v);
}

void readBool(const toml::table& t, std::string_view section, std::string_view key, bool& out,
              Problems& p) {
  const toml::node* n = t.get(key);
  if (!n) return;
  if (auto v = n->value_exact<bool>()) {
    out = *v;
  } else {
    p.add(std::string(section) + "." + std::string(key) + " must be true or false");
  }
}

// Reports each key of `t` that is not in `known`. The root table passes an empty section, so its
// keys are named without a leading dot.
void unknownKeys(const toml::table& t, std::string_view section,
                 std::initializer_list<std::string_view> known, Problems& p) {
  for (const auto& [k, v] : t) {
    if (std::find(known.begin(), known.end(), k.str()) == known.end()) {
      p.add(std::string(section.empty() ? "" : std::string(section) + ".") + std::string(k.str()) +
            " is not a setting");
    }
  }
}

// Null means there is nothing to read: the section is missing, which is fine, or it is not a
// table, which is reported. The caller skips the section either way.
const toml::table* section(const toml::table& root, std::string_view name, Problems& p) {
  const toml::node* n = root.get(name);
  if (!n) return nullptr;
  if (!n->is_table()) {
    p.add("[" + std::string(name) + "] must be a table");
    return nullptr;
  }
  return n->as_table();
}

// Replaces the bindings of just the actions the file names with valid values; the others keep what
// `keys` held on entry.
void readKeys(const toml::table& t, KeyBindings& keys, Problems& p) {
  for (const auto& [k, v] : t) {
    const auto action = KeyBindings::actionByName(k.str());
    if (!action) {
      p.add("keys." + std::string(k.str()) + " is not an action");
      continue;
    }
    std::vector<std::string> names;
    bool ok = true;
    // A lone string counts as a list of one: "W" is read the same as ["W"].
    if (auto one = v.value_exact<std::string>()) {
      names.push_back(*one);
    } else if (const toml::array* list = v.as_array()) {
      for (const toml::node& e : *list) {
        auto name = e.value_exact<std::string>();
        if (!name)
          ok = false;
        else
          names.push_back(*name);
      }
    } else {
      ok = false;
    }
    // One bad or empty name refuses the whole list, so an action is never left with part of what
    // the player wrote.
    if (ok && std::ranges::any_of(names, [](const std::string& s) { return s.empty(); }))
      ok = false;
    if (!ok) {
      p.add("keys." + std::string(k.str()) + " must be a key name or a list of key names");
      continue;
    }
    keys.setKeys(*action, std::move(names));  // an empty list unbinds the action
  }
}

// Whether toml++'s relaxed form of `f` (six significant digits) reads back as `f`: true when the
// float's shortest form has six digits or fewer, as every volume and scale the game sets has.
bool relaxedIsExact(float f) {
  // Prints and reads back: 0.3f gives "0.3" and the same float, so true; 0.1234567f gives
  // "0.123457", a different float, so false.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(f));
  return std::strtof(buf, nullptr) == f;
}

}  // namespace

std::string_view Settings::windowModeName(WindowMode m) {
  return kModeNames[static_cast<int>(m)];
}

std::string_view Settings::qualityName(int quality) {
  // Accepts -1 to 2, as the array has four names and the first stands for kQualityAuto. Any other
  // number gives an empty view.
  if (quality < kQualityAuto || quality >= static_cast<int>(kQualityNames.size()) - 1) return {};
  return kQualityNames[static_cast<std::size_t>(quality + 1)];
}

fs::path Settings::defaultPath() {
  return xdgFolder("XDG_CONFIG_HOME", ".config") / "nighthaul" / "settings.toml";
}

Settings Settings::load(const fs::path& path, std::ostream& messages) {
  Settings s;
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    messages << "nighthaul: no settings file at " << path.string() << " yet; using the defaults\n";
    return s;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  // The folder test is separate because opening a folder for reading can succeed on some systems.
  // An empty file passes, since only `text` is marked failed when nothing is copied; it parses to
  // an empty table and so gives the defaults.
  if (!in || fs::is_directory(path, ec)) {
    messages << "nighthaul: cannot read the settings file " << path.string()
             << "; using the defaults\n";
    return s;
  }

  toml::table root;
  try {
    // A syntax error anywhere discards the whole file, unlike a bad value further down, which
    // costs only its own setting.
    root = toml::parse(text.str(), path.string());
  } catch (const toml::parse_error& e) {
    messages << "nighthaul: the settings file " << path.string() << " is not valid TOML (line "
             << e.source().begin.line << ", column " << e.source().begin.column << ": "
             << e.description() << "); using the defaults\n";
    return s;
  }

  Problems p;
  unknownKeys(root, "", {"window", "graphics", "sound", "ads", "keys"}, p);
  if (const toml::table* w = section(root, "window", p)) {
    unknownKeys(*w, "window", {"width", "height", "mode", "vsync", "resolution_scale"}, p);
    readInt(*w, "window", "width", 320, 16384, s.windowWidth, p);
    readInt(*w, "window", "height", 240, 16384, s.windowHeight, p);
    if (const toml::node* n = w->get("mode")) {
      // A value that is not a string ends up at end() like an unknown word, so both get the same
      // message.
      const auto mode = n->value_exact<std::string>();
      const auto it = mode
                          ? std::find(kModeNames.begin(), kModeNames.end(), std::string_view(*mode))
                          : kModeNames.end();
      if (it == kModeNames.end()) {
        p.add("window.mode must be \"windowed\", \"fullscreen\" or \"borderless\"");
      } else {
        s.windowMode = static_cast<WindowMode>(it - kModeNames.begin());
      }
    }
    readBool(*w, "window", "vsync", s.vsync, p);
    readFloat(*w, "window", "resolution_scale", 0.25, 2, s.resolutionScale, p);
  }
  if (const toml::table* g = section(root, "graphics", p)) {
    unknownKeys(*g, "graphics", {"quality"}, p);
    if (const toml::node* n = g->get("quality")) {
      const auto q = n->value_exact<std::string>();
      const auto it =
          q ? std::find(kQualityNames.begin(), kQualityNames.end(), std::string_view(*q))
            : kQualityNames.end();
      if (it == kQualityNames.end()) {
        p.add("graphics.quality must be \"auto\", \"low\", \"medium\" or \"high\"");
      } else {
        // Undoes the offset of the name array: "auto" at index 0 becomes -1, "high" at index 3
        // becomes 2.
        s.quality = static_cast<int>(it - kQualityNames.begin()) + kQualityAuto;
      }
    }
  }
  if (const toml::table* snd = section(root, "sound", p)) {
    unknownKeys(*snd, "sound", {"master_volume"}, p);
    readFloat(*snd, "sound", "master_volume", 0, 1, s.masterVolume, p);
  }
  if (const toml::table* ads = section(root, "ads", p)) {
    unknownKeys(*ads, "ads", {"interstitial_pacing"}, p);
    readFloat(*ads, "ads", "interstitial_pacing", 0, 3600, s.interstitialPacing, p);
  }
  if (const toml::table* k = section(root, "keys", p)) readKeys(*k, s.keys, p);

  // Unknown keys and refused values share this one line, separated by "; ".
  if (!p.items.empty()) {
    messages << "nighthaul: in the settings file " << path.string() << ": ";
    for (std::size_t i = 0; i < p.items.size(); ++i) messages << (i ? "; " : "") << p.items[i];
    messages << " (those keep their defaults)\n";
  }
  return s;
}

bool Settings::save(const fs::path& path, std::ostream& messages) const {
  // The floats are widened because TOML floats are doubles; load narrows them again.
  toml::table window{{"width", windowWidth},
                     {"height", windowHeight},
                     {"mode", std::string(windowModeName(windowMode))},
                     {"vsync", vsync},
                     {"resolution_scale", static_cast<double>(resolutionScale)}};
  toml::table graphics{{"quality", std::string(qualityName(quality))}};
  toml::table sound{{"master_volume", static_cast<double>(masterVolume)}};
  toml::table ads{{"interstitial_pacing", static_cast<double>(interstitialPacing)}};
  toml::table keyTable;
  // An action without keys is still written, as an empty list. Were it left out, the next load
  // would give it its default keys back.
  for (int i = 0; i < kInputActionCount; ++i) {
    const auto a = static_cast<InputAction>(i);
    toml::array list;
    for (const std::string& k : keys.keys(a)) list.push_back(k);
    keyTable.insert(KeyBindings::actionName(a), std::move(list));
  }
  toml::table root{{"window", std::move(window)},
                   {"graphics", std::move(graphics)},
                   {"sound", std::move(sound)},
                   {"ads", std::move(ads)},
                   {"keys", std::move(keyTable)}};

  // toml++ prints a double to 17 digits (0.3 as 0.29999999999999999); its relaxed form is the
  // short one, used when it is exact.
  auto flags = toml::toml_formatter::default_flags;
  // The flag holds for the whole document, so a single float that needs more than six digits keeps
  // the long form for all three.
  if (relaxedIsExact(resolutionScale) && relaxedIsExact(masterVolume) &&
      relaxedIsExact(interstitialPacing))
    flags |= toml::format_flags::relaxed_float_precision;

  // A failure here is not tested: if the folder is still missing, opening the temporary file fails
  // and is reported below.
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  // Placed beside the target so that the rename stays within one file system.
  fs::path tmp = path;
  tmp += ".tmp";
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << "# Night Haul settings of this machine; written by the game when they change.\n"
           "# window.mode: \"windowed\", \"fullscreen\" or \"borderless\". keys: names as the "
           "window system spells them (\"W\", \"Up\", \"Space\", \"Left Shift\").\n"
           "# graphics.quality: \"auto\" (from the device's memory), \"low\", \"medium\" or "
           "\"high\".\n\n"
        << toml::toml_formatter(root, flags) << '\n';
    out.flush();
    // Also catches a failed open, as writing to a stream that did not open leaves it failed. The
    // old settings file has not been touched at this point.
    if (!out) {
      fs::remove(tmp, ec);
      messages << "nighthaul: cannot write the settings file " << path.string() << '\n';
      return false;
    }
  }
  // Replaces the old file in one step; if it fails, the old file stays and the temporary one is
  // removed.
  fs::rename(tmp, path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    messages << "nighthaul: cannot write the settings file " << path.string() << '\n';
    return false;
  }
  return true;
}

}  // namespace nh
