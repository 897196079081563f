#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EventLog.h"
#include "platform/kits/AdSdk.h"

namespace nh {

// The offline advertising SDK used by headless runs and tests. It serves no real ads: every request
// is written to the event log, and a load completes once `loadSeconds` of real time have passed on
// the clock it was given, as long as fill was on when the load was asked for. Completion is worked
// out when someone looks (isLoaded, bannerStatus), so nothing runs in the background.
//
// Like a real network, it can pace its interstitials: with a pacing of P seconds, no interstitial
// is served within P seconds of the last one closed (or shown, while it has not been closed): every
// interstitial then answers that it is not loaded (no fill), and the game's no-fill steps run.
// Loads go on meanwhile and are served once the pacing has passed. The pacing is 0 (every call
// filled) unless set; a player's window sets it from the settings file.
//
// Log lines: "sdk-init", "interstitial-load SLOT UNITID", "interstitial-show SLOT",
// "banner-create POSITION SIZE UNITID", "banner-hide POSITION", "banner-destroy POSITION".
// Banner loads are not logged; a banner is always loaded right after it is created.
//
// Lifetime: the event log must outlive the network. The ad objects share the network's state only
// weakly, so either side may go first: an ad that outlives its network turns inert (never loaded,
// shows nothing, logs nothing), and dropping an ad while the network lives ends its pending load
// and, for a banner, takes its view off the screen.
class SimulatedAdNetwork : public AdSdk {
 public:
  enum class BannerStatus {
    None,       // no banner view object at that position
    Loading,    // created, not loaded yet (or never asked to load, or fill was off)
    Displayed,  // loaded and on screen
    Hidden,     // hidden by request; stays off screen even once its load completes
    Destroyed,  // destroyed through the SDK but its object not yet dropped
  };

  struct BannerInfo {
    AdPosition position;
    AdSize size;
    std::string unitId;
    BannerStatus status;
  };

  // `clock` gives real (unscaled) time in seconds; it must stay callable for the network's life.
  SimulatedAdNetwork(EventLog& log, std::function<double()> clock);
  // A network made before its log and clock exist (handed to the engine, which attaches its own):
  // until attach() it logs nothing and its clock stands at 0 s.
  SimulatedAdNetwork();
  void attach(EventLog& log, std::function<double()> clock);
  ~SimulatedAdNetwork() override;
  SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
  SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

  // Seconds of real time from a load request to its completion; 1 by default. Applies to loads
  // asked for afterwards.
  void setLoadSeconds(double seconds);
  double loadSeconds() const;
  // With fill off, loads asked for afterwards never complete; on by default.
  void setFill(bool fill);
  bool fill() const;

  // Seconds after an interstitial closes during which none is served; 0, the default, serves
  // every one that has loaded.
  void setInterstitialPacing(double seconds);
  double interstitialPacing() const;
  // The interstitial on screen was closed (the pacing counts from now).
  void interstitialClosed();

  // Logs "sdk-init" and calls `onComplete` at once, before returning.
  void initialize(std::function<void()> onComplete) override;
  std::unique_ptr<InterstitialAd> createInterstitial(std::string unitId, int slot) override;
  std::unique_ptr<BannerView> createBanner(std::string unitId, AdSize size,
                                           AdPosition position) override;

  // Interstitial objects and banner view objects of this network not yet dropped.
  int liveInterstitials() const;
  int liveBanners() const;
  // Interstitials shown so far; a window shows its ad panel each time this grows.
  int interstitialShows() const;
  // When the newest interstitial showed, in seconds on the network's clock (0 before any).
  double lastInterstitialShowTime() const;
  // Status of the newest banner view object still held at `position`.
  BannerStatus bannerStatus(AdPosition position) const;
  // Every banner view object still held, oldest first.
  std::vector<BannerInfo> banners() const;

 private:
  struct State;
  class Interstitial;
  class Banner;

  std::shared_ptr<State> state_;
};

}  // namespace nh
