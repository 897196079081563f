#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdUnitIds.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"
#include "platform/kits/AdSdk.h"
#include "state/Services.h"

namespace nh {

// The banner manager: one banner view per screen position, created in four sizes, with the unit
// ids taken in turn from a configured list. Callers reach it through `instance`.
class AdsManager : public Behaviour {
 public:
  static AdsManager* instance;

  // One view per position; the next show at a position destroys and replaces its view.
  std::unique_ptr<BannerView> bannerViewTop;
  std::unique_ptr<BannerView> bannerViewBottom;
  std::unique_ptr<BannerView> bannerViewTopLeft;
  std::unique_ptr<BannerView> bannerViewTopRight;
  std::unique_ptr<BannerView> bannerViewBottomLeft;
  std::unique_ptr<BannerView> bannerViewBottomRight;
  std::unique_ptr<BannerView> bannerViewCenter;
  // Editor-filled; an empty entry stands for the SDK's test banner unit.
  std::vector<std::string> wexaBannerIds{std::string(adunits::kBanner1),
                                         std::string(adunits::kBanner2),
                                         std::string(adunits::kBanner3)};
  bool ShowTestAds = false;  // every banner asks for the SDK's test unit
  int bannerInc = 0;         // index of the next entry of wexaBannerIds to use

  void wake() override;
  // A registered manager whose scene has ended keeps its fields and views for the callers that go
  // through `instance`.
  bool outlivesObject() const override { return instance == this; }

  // The screen positions and sizes the show and hide families are generated from.
  static constexpr std::array<AdPosition, 7> kPositions = {
      AdPosition::Top,        AdPosition::Bottom,      AdPosition::TopLeft, AdPosition::TopRight,
      AdPosition::BottomLeft, AdPosition::BottomRight, AdPosition::Center};
  static constexpr std::array<const char*, 7> kPositionNames = {
      "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};
  static constexpr std::array<AdSize::Kind, 4> kSizes = {
      AdSize::Kind::Standard, AdSize::Kind::MediumRectangle, AdSize::Kind::Smart,
      AdSize::Kind::AnchoredAdaptive};
  static constexpr std::array<const char*, 4> kSizeNames = {"", "Rectangle", "Smart", "Adpative"};

  // `showWexa<Size>Banner<Position>`: destroy the view at the position, then create and load one.
  template <AdPosition P, AdSize::Kind S>
  void showAt() {
    replaceBanner(sizeOf(S), P);
  }
  // `hideWexa<Position>Banner`: hide the view at the position if there is one; it stays stored.
  template <AdPosition P>
  void hideAt() {
    hideWexaBanner(view(P));
  }

  // The four the game's screens call.
  void showWexaRectangleBannerBottomLeft() {
    showAt<AdPosition::BottomLeft, AdSize::Kind::MediumRectangle>();
  }
  void showWexaAdpativeBannerTop() { showAt<AdPosition::Top, AdSize::Kind::AnchoredAdaptive>(); }
  void hideWexaBottomLeftBanner() { hideAt<AdPosition::BottomLeft>(); }
  void hideWexaTopBanner() { hideAt<AdPosition::Top>(); }

  void hideAllWexaBanners();
  void hideWexaBanner(BannerView* view);
  // The common step of every show: next unit id, create the view, load it, store it.
  void showWexaBanner(AdSize size, AdPosition position);
  void checkForAdIds();

  // The view stored for a position, or nullptr.
  BannerView* view(AdPosition position) const;
  static AdSize sizeOf(AdSize::Kind kind);

  static void describe(ClassBuilder<AdsManager>& c) {
    c.field("wexaBannerIds", &AdsManager::wexaBannerIds)
        .field("ShowTestAds", &AdsManager::ShowTestAds)
        .field("bannerInc", &AdsManager::bannerInc);
    describeShows(c, std::make_index_sequence<kSizes.size() * kPositions.size()>());
    describeHides(c, std::make_index_sequence<kPositions.size()>());
    c.op("hideAllWexaBanners", &AdsManager::hideAllWexaBanners)
        .op("checkForAdIds", &AdsManager::checkForAdIds)
        .staticRef("instance", &instance)
        .resets([] { instance = nullptr; });
  }

 private:
  void replaceBanner(AdSize size, AdPosition position);
  // The view field of a position; nullptr for a position outside the seven.
  static std::unique_ptr<BannerView> AdsManager::*viewField(AdPosition position);

  // Operation I is size I / 7 at position I % 7: "showWexa" + size + "Banner" + position.
  template <std::size_t... I>
  static void describeShows(ClassBuilder<AdsManager>& c, std::index_sequence<I...>) {
    (c.op(std::string("showWexa") + kSizeNames[I / kPositions.size()] + "Banner" +
              kPositionNames[I % kPositions.size()],
          &AdsManager::showAt<kPositions[I % kPositions.size()], kSizes[I / kPositions.size()]>),
     ...);
  }
  template <std::size_t... I>
  static void describeHides(ClassBuilder<AdsManager>& c, std::index_sequence<I...>) {
    (c.op(std::string("hideWexa") + kPositionNames[I] + "Banner",
          &AdsManager::hideAt<kPositions[I]>),
     ...);
  }
};

template <>
struct ServiceAccess<AdsManager> {
  static AdsManager* get() { return AdsManager::instance; }
};

// Whether a banner manager is registered and its scene object has not ended; the panels that show
// ads when they open require it on top of the rule of `request`.
inline bool bannerManagerAlive() {
  return AdsManager::instance != nullptr && AdsManager::instance->objectAlive();
}

}  // namespace nh
