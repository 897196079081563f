#pragma once

#include <string>

#include "platform/core/Registry.h"

namespace nh {

// Marks an object that is active exactly while a cutscene shows (an intro camera, a camera view,
// a lesson's cutscene root). While one is active the window letterboxes the view, writes
// `caption` (what the cutscene shows) in the lower bar, fills a bar over `seconds` of game time
// when they are known (0: not known) and hides the driving HUD (the layouts marked `hud`). It
// switches nothing of the game's own.
class CutsceneView : public Component {
 public:
  std::string caption;
  float seconds = 0;  // of game time from the moment it shows; 0: not known

  static void describe(ClassBuilder<CutsceneView>& c) {
    c.field("caption", &CutsceneView::caption).field("seconds", &CutsceneView::seconds);
  }
};

}  // namespace nh
