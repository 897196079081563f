#pragma once

#include <string>

#include "platform/ui/RectLayout.h"

namespace nh {

// Where an element goes on an upright window (taller than wide), beside its RectLayout, whose
// looks and behaviour it keeps. An upright window lays every element out on a reference screen
// of at least 1080 x 1920 pixels: scaled by (window width / 1080), or by (window height / 1920)
// when that is less (a window squarer than 9:16 has more room at the sides, as a wide one has).
// An element without a PortraitLayout keeps its RectLayout's anchor, offset and size there.
// `fontSize` 0 keeps the RectLayout's.
class PortraitLayout : public Component {
 public:
  static constexpr float kReferenceWidth = 1080, kReferenceHeight = 1920;

  UiAnchor anchor;
  UiVec2 offset;
  UiSize size;
  float fontSize = 0;  // reference pixels; 0: the RectLayout's

  // The font size to draw with on an upright window, in reference pixels.
  float fontPx(const RectLayout& layout) const {
    return fontSize > 0 ? fontSize : layout.fontSize.px;
  }

  static void describe(ClassBuilder<PortraitLayout>& c) {
    c.field("anchor", &PortraitLayout::anchor)
        .field("offset", &PortraitLayout::offset)
        .field("size", &PortraitLayout::size)
        .field("fontSize", &PortraitLayout::fontSize)
        .check([](const PortraitLayout& l, const FaultReport& fault) {
          if (!(l.fontSize >= 0) || l.fontSize > UiFontSize::kMaxFontSize) {
            fault("fontSize", "must be 0 (the RectLayout's) or above, at most " +
                                  formatFloat(UiFontSize::kMaxFontSize) + " reference pixels");
          }
        });
  }
};

}  // namespace nh
