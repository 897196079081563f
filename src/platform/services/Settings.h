#pragma once

#include <filesystem>
#include <iosfwd>
#include <string_view>

#include "platform/kits/KeyBindings.h"

namespace nh {

// The player's own settings of this machine (not the game's saved progress): window, sound volume,
// the ad network's pacing and key bindings, kept in a TOML file. A missing or malformed file never
// stops the game: what cannot be read takes its default, with one message.
class Settings {
 public:
  enum class WindowMode { Windowed, Fullscreen, Borderless };

  int windowWidth = 1280;  // pixels, 320..16384
  int windowHeight = 720;  // pixels, 240..16384
  WindowMode windowMode = WindowMode::Windowed;
  bool vsync = true;
  float resolutionScale = 1;  // over the quality level's scale of the 3D view, 0.25..2
  float masterVolume = 1;     // 0..1, applied over the game's own listener volume
  // The graphics quality level the player chose (0 low, 1 medium, 2 high), over the one the
  // boot screen picks from the device's memory; kQualityAuto leaves the boot screen's.
  static constexpr int kQualityAuto = -1;
  int quality = kQualityAuto;
  // Seconds after an interstitial closes during which the ad network serves none, 0..3600.
  float interstitialPacing = 60;
  KeyBindings keys;

  // $XDG_CONFIG_HOME/nighthaul/settings.toml, else ~/.config/nighthaul/settings.toml.
  static std::filesystem::path defaultPath();

  // Reads `path`. A missing file gives the defaults and one line on `messages`; a file that is not
  // TOML gives the defaults and one line naming where it broke; keys with a wrong type or a value
  // out of range keep their defaults and are listed together in one line. Unknown keys are listed
  // too (a typo should not pass unseen) and otherwise ignored.
  static Settings load(const std::filesystem::path& path, std::ostream& messages);

  // Writes every setting to `path` (creating its folder), through a temporary file renamed over
  // the old one so a crash never leaves half a file. False, with one line on `messages`, when it
  // cannot be written.
  bool save(const std::filesystem::path& path, std::ostream& messages) const;

  static std::string_view windowModeName(WindowMode m);
  // "auto", "low", "medium", "high": the file's words for `quality`.
  static std::string_view qualityName(int quality);

  bool operator==(const Settings&) const = default;
};

}  // namespace nh
