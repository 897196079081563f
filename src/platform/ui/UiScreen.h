#pragma once

#include <vector>

#include "platform/ui/RectLayout.h"

namespace nh {

class Button;
class Engine;

// A rectangle in window pixels (origin top-left, y down).
struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
  float right() const { return x + w; }
  float bottom() const { return y + h; }
  bool contains(float px, float py) const {
    return px >= x && px < right() && py >= y && py < bottom();
  }
  // Shares area with `o` (rectangles that only touch do not overlap).
  bool overlaps(const UiRect& o) const {
    return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
  }
  // Inside `o`, allowing `slack` pixels of rounding.
  bool within(const UiRect& o, float slack = 0.5f) const {
    return x >= o.x - slack && y >= o.y - slack && right() <= o.right() + slack &&
           bottom() <= o.bottom() + slack;
  }
};

// One laid-out element of the screen.
struct UiElement {
  SceneObject* object = nullptr;
  const RectLayout* layout = nullptr;
  UiRect rect;
  float fontPx = 0;   // reference pixels: the layout's font size for this window's shape
  int parent = -1;    // the nearest laid-out ancestor's position in the list, or -1
  bool live = false;  // takes input: not beneath a modal panel
  // Not drawn: beneath the topmost modal panel, where that panel lies (partly or wholly).
  bool hidden = false;
};

// The layout of one frame: every element whose object is active in the hierarchy (and whose
// RectLayout is enabled), placed for a window of `width` x `height` pixels, in draw order: the
// elements outside every modal panel in scene order (the active scene, then the surviving
// objects), then each modal panel with its subtree, in scene order. An inactive object hides its
// subtree. The topmost modal element (the last modal one drawn) and everything drawn after it are
// live; everything before it is beneath it and takes no input, and is not drawn where the panel
// lies (`hidden`).
//
// A window taller than wide is upright: its reference screen is at least 1080 x 1920 pixels
// instead of 1080 high (PortraitLayout), and an element with a PortraitLayout takes its place and
// font size from it.
class UiScreen {
 public:
  static constexpr float kReferenceHeight = 1080;

  UiScreen(Engine& engine, int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // Window pixels per reference pixel.
  float scale() const { return scale_; }
  // Taller than wide: laid out by the PortraitLayouts.
  bool upright() const { return upright_; }
  static bool upright(int width, int height) { return height > width; }
  // Window pixels per reference pixel for a window of this size.
  static float scaleFor(int width, int height);
  // A cutscene shows (an active CutsceneView): the HUD is left out.
  bool cutscene() const { return cutscene_; }
  const std::vector<UiElement>& elements() const { return elements_; }
  const UiElement* find(const SceneObject* object) const;
  // Whether element `a` is an ancestor of element `b` (positions in the list).
  bool isAncestor(int a, int b) const;

  // The button a press at (x, y) reaches: the topmost live element there carrying a Button that
  // can be used (selectable); nullptr when the topmost live element there has none, or nothing
  // live is there.
  const UiElement* buttonAt(float x, float y) const;
  // Live elements with a selectable Button, in draw order.
  std::vector<const UiElement*> selectable() const;
  static Button* usableButton(const UiElement& e);

 private:
  void place(SceneObject& object, const RectLayout& layout, const UiRect& parentRect, int parent);
  void raiseModalPanels();

  int width_, height_;
  bool upright_;
  float scale_;
  bool cutscene_ = false;
  std::vector<UiElement> elements_;
};

}  // namespace nh
