/*
 * Keeps up to one stored banner view per screen position and takes unit ids in turn from a list. A
 * show goes through replaceBanner, which destroys the old view, and showWexaBanner, which picks
 * the id, then creates, loads and stores the new one. Hiding leaves the view stored. Callers share
 * the manager that wake puts in the static instance.
 */
#include "ads/AdsManager.h"

#include "ads/AdManager.h"
#include "platform/core/Engine.h"
#include "state/Services.h"

namespace nh {

AdsManager* AdsManager::instance = nullptr;

namespace {
// The view field of each position, by the position's number.
constexpr std::array<std::unique_ptr<BannerView> AdsManager::*, AdsManager::kPositions.size()>
    kViewFields = {&AdsManager::bannerViewTop,        &AdsManager::bannerViewBottom,
                   &AdsManager::bannerViewTopLeft,    &AdsManager::bannerViewTopRight,
                   &AdsManager::bannerViewBottomLeft, &AdsManager::bannerViewBottomRight,
                   &AdsManager::bannerViewCenter};
}  // namespace

std::unique_ptr<BannerView> AdsManager::*AdsManager::viewField(AdPosition position) {
  // A negative position becomes a huge index here, so the one bound check rejects it as well.
  const auto n = static_cast<std::size_t>(position);
  return n < kViewFields.size() ? kViewFields[n] : nullptr;
}

void AdsManager::wake() {
  // A registered manager whose object has ended does not block a new one, which then takes its
  // place.
  if (instance && instance != this && instance->objectAlive()) {
    // The first manager still lives; this copy goes (the rest of the wake would act on an object
    // that is already on its way out).
    object()->destroy();
    return;
  }
  instance = this;
  // The flag is read once, at this moment; if it is set only later, this object is not kept across
  // scene loads.
  if (memoryFlag()) {
    checkForAdIds();
    object()->surviveSceneLoads();
  }
}

void AdsManager::checkForAdIds() {
  if (!wexaBannerIds.empty() && wexaBannerIds.front().empty()) {
    wexaBannerIds.front() = AdSdk::testBannerUnitId();
  }
}

AdSize AdsManager::sizeOf(AdSize::Kind kind) {
  switch (kind) {
    case AdSize::Kind::Standard:
      return AdSize::standard();
    case AdSize::Kind::MediumRectangle:
      return AdSize::mediumRectangle();
    case AdSize::Kind::Smart:
      return AdSize::smart();
    case AdSize::Kind::AnchoredAdaptive:
      return AdSize::anchoredAdaptive(AdSize::kFullWidth);
  }
  return AdSize::standard();
}

BannerView* AdsManager::view(AdPosition position) const {
  const auto field = viewField(position);
  return field ? (this->*field).get() : nullptr;
}

void AdsManager::replaceBanner(AdSize size, AdPosition position) {
  if (BannerView* old = view(position)) old->destroy();
  showWexaBanner(size, position);
}

void AdsManager::showWexaBanner(AdSize size, AdPosition position) {
  std::string unitId = AdSdk::testBannerUnitId();
  const AdRequest request = AdRequest::makeDefault();
  // With three ids and bannerInc at 2, the third id is used and the index wraps from 3 to 0. An
  // index outside the list, an empty entry or an empty list leaves the test unit in place.
  if (!ShowTestAds) {
    const auto count = static_cast<int>(wexaBannerIds.size());
    if (bannerInc >= 0 && bannerInc < count &&
        !wexaBannerIds[static_cast<std::size_t>(bannerInc)].empty()) {
      unitId = wexaBannerIds[static_cast<std::size_t>(bannerInc)];
    }
    ++bannerInc;
    if (bannerInc >= count) bannerInc = 0;
  }
  auto banner = engine().ads().createBanner(unitId, size, position);
  if (banner) banner->load(request);
  // A position outside the seven is not stored; the view goes with `banner`.
  if (const auto field = viewField(position)) this->*field = std::move(banner);
}

void AdsManager::hideWexaBanner(BannerView* view) {
  if (view) view->hide();
}

void AdsManager::hideAllWexaBanners() {
  for (AdPosition p :
       {AdPosition::Top, AdPosition::Bottom, AdPosition::BottomLeft, AdPosition::BottomRight,
        AdPosition::Center, AdPosition::TopLeft, AdPosition::TopRight}) {
    hideWexaBanner(view(p));
  }
}

}  // namespace nh
