/*
 * Maps banner positions and size kinds to fixed words. The returned views point at string
 * literals, so they stay valid for the whole run.
 */
#include "platform/kits/AdSdk.h"

namespace nh {

std::string_view adPositionName(AdPosition position) {
  switch (position) {
    case AdPosition::Top:
      return "Top";
    case AdPosition::Bottom:
      return "Bottom";
    case AdPosition::TopLeft:
      return "TopLeft";
    case AdPosition::TopRight:
      return "TopRight";
    case AdPosition::BottomLeft:
      return "BottomLeft";
    case AdPosition::BottomRight:
      return "BottomRight";
    case AdPosition::Center:
      return "Center";
  }
  // Reached only by a number cast to the enum that matches no enumerator, such as 7.
  return "Invalid";
}

std::string_view AdSize::logWord() const {
  switch (kind_) {
    case Kind::Standard:
      return "standard";
    case Kind::MediumRectangle:
      return "rectangle";
    case Kind::Smart:
      return "smart";
    case Kind::AnchoredAdaptive:
      return "adaptive";
  }
  return "invalid";
}

}  // namespace nh
