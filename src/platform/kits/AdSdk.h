#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace nh {

// The advertising SDK's seven banner positions; the numbers are part of the contract (the banner
// manager keeps one view field per number).
enum class AdPosition : int {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6,
};

// "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight" or "Center"; the word used in
// the event log. A value outside the seven gives "Invalid".
std::string_view adPositionName(AdPosition position);

// A banner size as asked of the SDK. Widths and heights are in density-independent pixels; a width
// of kFullWidth means the whole screen width and a height of 0 means the SDK picks the height when
// it lays the view out (smart and anchored adaptive sizes depend on the screen and its
// orientation).
class AdSize {
 public:
  enum class Kind { Standard, MediumRectangle, Smart, AnchoredAdaptive };

  static constexpr int kFullWidth = -1;

  static AdSize standard() { return {Kind::Standard, 320, 50}; }
  static AdSize mediumRectangle() { return {Kind::MediumRectangle, 300, 250}; }
  static AdSize smart() { return {Kind::Smart, kFullWidth, 0}; }
  // The anchored adaptive size for the current screen orientation, as wide as `width`.
  static AdSize anchoredAdaptive(int width) { return {Kind::AnchoredAdaptive, width, 0}; }

  Kind kind() const { return kind_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // "standard", "rectangle", "smart" or "adaptive"; the word used in the event log.
  std::string_view logWord() const;

  bool operator==(const AdSize&) const = default;

 private:
  AdSize(Kind kind, int width, int height) : kind_(kind), width_(width), height_(height) {}

  Kind kind_;
  int width_;
  int height_;
};

// An ad request carries nothing the game sets; every request is the SDK's default one.
struct AdRequest {
  static AdRequest makeDefault() { return {}; }
};

// One full-screen interstitial ad. Dropping the object ends a load still running.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void load(const AdRequest& request) = 0;
  // True from the end of its load until it is shown.
  virtual bool isLoaded() const = 0;
  // Shows the ad full screen if it is loaded; does nothing otherwise.
  virtual void show() = 0;
};

// One banner view at a fixed screen position. The SDK displays it once loaded unless it was hidden.
// Dropping the object removes the view with it.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void load(const AdRequest& request) = 0;
  virtual void hide() = 0;
  // Removes the view; later calls on it do nothing.
  virtual void destroy() = 0;
};

// The advertising SDK as the game sees it. Everything is called on the main thread; loads run in
// the background and are seen only through InterstitialAd::isLoaded and the banners' display.
class AdSdk {
 public:
  virtual ~AdSdk() = default;

  // Starts the SDK; `onComplete` (may be empty) is called when it is ready.
  virtual void initialize(std::function<void()> onComplete) = 0;
  // `slot` is the interstitial manager's slot (1 to 5); the SDK only reports it in the event log.
  virtual std::unique_ptr<InterstitialAd> createInterstitial(std::string unitId, int slot) = 0;
  virtual std::unique_ptr<BannerView> createBanner(std::string unitId, AdSize size,
                                                   AdPosition position) = 0;

  // The SDK's published unit ids that always serve test ads.
  static std::string testInterstitialUnitId() { return "test/interstitial"; }
  static std::string testBannerUnitId() { return "test/banner"; }
};

}  // namespace nh
