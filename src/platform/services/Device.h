#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/EventLog.h"

namespace nh {

// The device services the game asks of the platform: memory size, vibration, opening web
// addresses, quitting, the package identifiers and store links, and the display settings (target
// frame rate, screen sleep timeout, graphics quality level). Every request is recorded in the event
// log; in headless mode nothing reaches the desktop (no opener is launched, quitting is only
// recorded) so scripted runs and tests go on.
class Device {
 public:
  enum class Mode { Headless, Windowed };

  // Screen sleep timeout values that are not a number of seconds.
  static constexpr int kSleepNever = -1;
  static constexpr int kSleepSystemSetting = -2;

  static constexpr int kQualityLevelCount = 3;
  // The project's configured quality level before anything switches it.
  static constexpr int kDefaultQualityLevel = 2;

  Device(EventLog& log, Mode mode);

  Mode mode() const { return mode_; }

  // Total system memory in MB as the OS reports it, unless overridden (`--memory-mb N`, console
  // `set memory-mb N`). Callers query it anew for every comparison.
  int memoryMB() const;
  void setMemoryOverrideMB(std::optional<int> megabytes) { memoryOverrideMB_ = megabytes; }
  std::optional<int> memoryOverrideMB() const { return memoryOverrideMB_; }

  // One short vibration.
  void vibrate();

  // Opens an http or https address with the system's opener; anything else is refused with an
  // error line. The opener gets the address as its single argument, never through a shell.
  void openUrl(std::string_view address);
  // Program that opens accepted addresses in windowed mode: a path, or a name looked up on PATH.
  void setOpenerProgram(std::string program) { openerProgram_ = std::move(program); }
  const std::string& openerProgram() const { return openerProgram_; }

  // Records the request; the main loop ends the run in windowed mode, headless runs go on.
  void quit();
  bool quitRequested() const { return quitRequested_; }

  const std::string& packageId() const { return packageId_; }
  void setPackageId(std::string id) { packageId_ = std::move(id); }
  // The publisher's other app, linked from the main menu.
  const std::string& otherAppPackageId() const { return otherAppPackageId_; }
  void setOtherAppPackageId(std::string id) { otherAppPackageId_ = std::move(id); }

  // The store's details page of an app: the base address followed by "?id=" and the encoded id.
  std::string storeDetailsUrl(std::string_view packageId) const;
  const std::string& storeDetailsBase() const { return storeDetailsBase_; }
  void setStoreDetailsBase(std::string base) { storeDetailsBase_ = std::move(base); }

  // Frames per second; 0 or less asks for the platform's default rate.
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
  // Seconds a window's frame should last on a display of `displayHz` frames a second: the
  // target frame rate when the game set one above 0, else the display's own pace (60 when the
  // display does not say). The window loop reads it every frame, so a change holds at once.
  double framePeriod(double displayHz) const;

  // Seconds of inactivity before the display sleeps, or kSleepNever / kSleepSystemSetting.
  int sleepTimeout() const { return sleepTimeout_; }
  bool sleepsNever() const { return sleepTimeout_ == kSleepNever; }
  void setSleepTimeoutNever() { sleepTimeout_ = kSleepNever; }
  // Refuses a timeout of 0 s or less with an error line.
  void setSleepTimeoutSeconds(int seconds);

  // Index into the quality presets (0 "Low", 1 "Medium", 2 "High"): the player's choice in the
  // settings when they made one, else the level the game last switched to.
  int qualityLevel() const { return playerQualityLevel_.value_or(qualityLevel_); }
  // The player's choice (none: the game's own). A level outside the presets counts as none.
  void setPlayerQualityLevel(std::optional<int> level) {
    playerQualityLevel_ =
        level && *level >= 0 && *level < kQualityLevelCount ? level : std::nullopt;
  }
  // Levels outside the presets are refused with an error line and change nothing.
  bool setQualityLevel(int level, bool applyExpensiveChanges);
  // Whether the last accepted switch applied its expensive changes (e.g. anti-aliasing) at once.
  bool lastQualityChangeExpensive() const { return lastQualityChangeExpensive_; }
  static std::string_view qualityLevelName(int level);

 private:
  void launchOpener(const std::string& address);

  EventLog& log_;
  Mode mode_;
  std::optional<int> memoryOverrideMB_;
  mutable std::optional<int> osMemoryMB_;  // read once; total memory does not change while running
  std::string openerProgram_ = "xdg-open";
  bool quitRequested_ = false;
  std::string packageId_ = "com.nighthaul.game";
  std::string otherAppPackageId_ = "com.nighthaul.parking";
  std::string storeDetailsBase_ = "https://store.nighthaul.example/details";
  int targetFrameRate_ = -1;
  int sleepTimeout_ = kSleepSystemSetting;
  int qualityLevel_ = kDefaultQualityLevel;
  std::optional<int> playerQualityLevel_;
  bool lastQualityChangeExpensive_ = false;
};

}  // namespace nh
