#pragma once

#include <string_view>

namespace nh::adunits {

// The publisher's ad settings of this build, in one place. These are placeholders that no ad
// network serves; a release build replaces them with the publisher's own values.
inline constexpr std::string_view wexa_AppID = "nighthaul-placeholder/app";

// Interstitial unit ids of the five slots; slots 4 and 5 reuse the ids of slots 2 and 3, so the
// rotation asks for three distinct units.
inline constexpr std::string_view kInterstitial1 = "nighthaul-placeholder/interstitial-1";
inline constexpr std::string_view kInterstitial2 = "nighthaul-placeholder/interstitial-2";
inline constexpr std::string_view kInterstitial3 = "nighthaul-placeholder/interstitial-3";
inline constexpr std::string_view kInterstitial4 = kInterstitial2;
inline constexpr std::string_view kInterstitial5 = kInterstitial3;

// Banner unit ids, taken in turn by the banner manager unless its scene gives its own list.
inline constexpr std::string_view kBanner1 = "nighthaul-placeholder/banner-1";
inline constexpr std::string_view kBanner2 = "nighthaul-placeholder/banner-2";
inline constexpr std::string_view kBanner3 = "nighthaul-placeholder/banner-3";

}  // namespace nh::adunits
