#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiScreen.h"

namespace nh {

class AudioSource;
class Button;
class CutsceneView;
class Engine;
class Route;
class TouchControls;

// Keyboard and gamepad moves of the focus: arrows or D-pad, Enter or A, Escape or B.
enum class UiNav { Up, Down, Left, Right, Accept, Back };

// How a button is used: clicked (its onClick), pressed or released (a hold control's onPress and
// onRelease), as the console's click, press and release.
enum class UiUse { Click, Press, Release };

// What the driving view reads out of the engine this frame.
struct UiHud {
  std::string speed;    // "42 km/h" for the current truck, "R  5 km/h" backwards; empty: none
  bool leftOn = false;  // the current truck's left indicator (or the hazard lights) is on
  bool rightOn = false;
  // Degrees from the truck's heading to the route's next point, clockwise seen from above;
  // empty when the route arrow does not show (docs/controls.md, "The route arrow"): the scene
  // gives no route, it has been driven to its end, or no drive runs.
  std::optional<float> routeDegrees;
  // The next turn of the route while the arrow shows and the turn is kTurnNotice metres or less
  // along the way: "Turn left in 80 m" (tens of metres, rounded down), "Turn right now" within
  // 20 m; else empty.
  std::string turn;
  // The small map at the left: the route ahead as points a few metres apart, in metres from the
  // truck (x to its right, y ahead of it), within kMapRadius to either side and the map's square
  // (2 kMapRadius), the truck kMapAhead of half of it below its middle; empty while the arrow
  // does not show.
  std::vector<Vec2> routeMap;
  std::vector<std::string> captions;  // the words of every voice prompt now playing
};

// An element as the last drawing drew it: its quads are [firstQuad, endQuad) of the draw list.
struct UiDrawnElement {
  const SceneObject* object = nullptr;
  std::size_t firstQuad = 0, endQuad = 0;
};

// A caption line as the last drawing laid it: its words and the box drawn behind them (window
// pixels); the glyphs lie inside the box.
struct UiCaptionLine {
  std::string text;
  UiRect box;
};

// The screen's UI over the 3D view: lays out the scene's elements (RectLayout), draws them into a
// UiDrawList, and turns pointer, keyboard and gamepad input into button uses. A button is used as
// the console's `click` uses it (it must be active in the hierarchy and selectable; its bindings
// run through Button, then the engine's end-of-step work), and only while nothing modal lies over
// it. It also shows the ad network's interstitials as a full-window panel, banners as marked
// rectangles, the captions of voice prompts, and the HUD widgets.
//
// The window's loop calls, per frame: the input events; `update` with the real seconds passed;
// `Engine::runFrame` unless `framesPaused()`; then `build` for the renderer.
//
// The UI's clock (the ad's close delay, captions, blinking lamps) counts real time while a person
// plays. A scripted run follows the frames' clock instead (`followFrames`), so the same script
// draws the same pictures at any speed.
class UiSystem {
 public:
  // Metres along the route from which the next turn is announced under the arrow: at 50 km/h
  // about 9 s, time to slow down and signal.
  static constexpr float kTurnNotice = 120;
  // The small map: metres from the truck to its edge, metres between its points, and how far
  // along the route it looks.
  static constexpr float kMapRadius = 80;
  static constexpr float kMapAhead = 0.4f;
  static constexpr float kMapStep = 4;
  static constexpr float kMapReach = 240;
  static constexpr double kAdCloseDelay = 2;    // seconds on the UI's clock before an ad can close
  static constexpr double kPressedLook = 0.35;  // seconds a clicked button keeps its pressed look

  explicit UiSystem(Engine& engine);

  // The font every text is drawn with; "" or what is wrong (the UI then draws no text).
  std::string loadFont(const std::string& path);
  UiFont& font() { return font_; }
  // The on-screen driving controls to draw while the driving screen shows (a pause button can be
  // pressed); null for none. They must be laid out for the size the UI is drawn at, and outlive
  // the UI or be unset first.
  void setTouchControls(const TouchControls* touch) { touch_ = touch; }
  // Told of every button the UI uses, just before its bindings run (a session recorder writes
  // the console command that does the same).
  void setUseListener(std::function<void(const SceneObject& button, UiUse use)> listener) {
    listener_ = std::move(listener);
  }
  // Told when the player closes an interstitial (its button, Enter or Escape); a script's
  // closeAdNow is not told.
  void setAdCloseListener(std::function<void()> listener) { adListener_ = std::move(listener); }
  // Whether the driving screen shows: a pause button can be pressed.
  bool driving() const;

  // --- input (window pixels) --------------------------------------------------------------------
  void resize(int width, int height);
  void pointerMoved(float x, float y);
  void pointerDown(float x, float y);
  void pointerUp(float x, float y);
  // The fingers of a touch screen, each its own pointer: several buttons can be held at once (the
  // horn while a finger stays on a pedal). A finger lifted over the button it went down on clicks
  // it, as the mouse does.
  void fingerDown(long long id, float x, float y);
  void fingerUp(long long id, float x, float y);
  void navigate(UiNav nav);
  // The move a key or gamepad button makes on a screen, by the window system's name (keys:
  // "Up", "Down", "Left", "Right", "Return", "Keypad Enter", "Escape", "AC Back"; game controller
  // buttons: "dpup", "dpdown", "dpleft", "dpright", "a", "b"), compared without regard to case;
  // empty for any other.
  static std::optional<UiNav> navFor(std::string_view name);
  // The window lost the focus: presses a live pause button (the driving pause), if one shows.
  // True when it did.
  bool focusLost();

  // --- time and ads -----------------------------------------------------------------------------
  void update(double realSeconds);
  // From now on the clock is the engine's frame clock (unscaled time) and `update` only looks
  // for new ads; an interstitial counts from the moment the network showed it.
  void followFrames();
  // True while an interstitial shows: the game's frames wait, as on a phone.
  bool framesPaused() const { return adOpen_; }
  bool adClosable() const { return adOpen_ && clock_ - adOpenedAt_ >= kAdCloseDelay; }
  // Closes the interstitial when its close button is active; false otherwise.
  bool closeAd();
  // A script's close: closes the interstitial that shows, whatever its delay. Returns what
  // stands in the way ("" when it closed).
  std::string closeAdNow();
  // Whole seconds left before the close button is active, as the button shows them (0 when
  // active or when no interstitial shows).
  int adSecondsLeft() const;

  // --- what is shown ----------------------------------------------------------------------------
  UiHud hud() { return hud(screen()); }
  const UiDrawList& build(int width, int height);
  UiScreen screen() const;
  const SceneObject* focused() const { return focus_; }
  const SceneObject* hovered() const { return hover_; }
  const SceneObject* pressed() const { return pressed_; }
  // The button clicked last, while it keeps its pressed look.
  const SceneObject* flashed() const { return clock_ < flashUntil_ ? flashed_ : nullptr; }
  // The ad panel's close button, in window pixels.
  UiRect adCloseRect() const;
  // The last `build`'s list and the captions it drew (the window's own frame, for probes).
  const UiDrawList& drawList() const { return list_; }
  const std::vector<UiCaptionLine>& drawnCaptions() const { return drawnCaptions_; }
  // The elements the last `build` drew, in draw order (those hidden beneath a panel left out).
  const std::vector<UiDrawnElement>& drawnElements() const { return drawn_; }

 private:
  struct CaptionClock {
    unsigned long long plays = 0;
    double startedAt = 0;
  };

  void checkAds();
  static bool driving(const UiScreen& screen);
  UiHud hud(const UiScreen& screen);
  void draw(int width, int height);
  void use(Button& button, UiUse how);
  // A press of the mouse or of a finger at (x, y): `slot` is what it holds until it lifts.
  void pressAt(const SceneObject*& slot, float x, float y);
  void releaseAt(const SceneObject* was, float x, float y);
  bool isPressed(const SceneObject* o) const;
  const UiElement* focusedIn(const UiScreen& screen) const;
  void drawElement(const UiScreen& screen, const UiElement& e, const UiHud& hud);
  void drawText(const std::string& text, int px, const UiRect& box, UiAlign align, UiColor color,
                UiIcon icon = UiIcon::None, UiColor iconColor = {});
  void drawIcon(UiIcon icon, float x, float y, float size, UiColor color, float degrees = 0);
  void drawBanners(float scale);
  void drawAd(float scale);
  void drawCaptions(const std::vector<std::string>& lines, float scale);
  void drawNotice(const std::string& text, float scale);
  void drawTouchControls(float scale, const UiHud& hud);
  void drawCutscene(float scale);
  void frame(const UiRect& r, float thickness, UiColor color);
  std::optional<float> routeDegrees();
  std::string turnNotice() const;      // for the route and point routeDegrees() last looked at
  std::vector<Vec2> routeMap() const;  // likewise

  Engine& engine_;
  UiFont font_;
  UiDrawList list_;
  int width_ = 1280, height_ = 720;
  double clock_ = 0;  // seconds: real time, or the frame clock once following frames
  bool followFrames_ = false;
  const SceneObject* hover_ = nullptr;
  const SceneObject* pressed_ = nullptr;             // by the mouse
  std::map<long long, const SceneObject*> fingers_;  // what each finger down holds
  const SceneObject* focus_ = nullptr;
  const SceneObject* flashed_ = nullptr;  // clicked last; pressed-looking until flashUntil_
  double flashUntil_ = 0;
  const Scene* scene_ = nullptr;  // the scene the pointers above belong to
  int adsSeen_ = 0;
  bool adOpen_ = false;
  bool adPressed_ = false;
  double adOpenedAt_ = 0;
  std::map<const AudioSource*, CaptionClock> captionClocks_;
  std::vector<UiCaptionLine> drawnCaptions_;
  std::vector<UiDrawnElement> drawn_;
  std::map<const CutsceneView*, double> cutsceneStarts_;  // game time each mark came on
  const Route* route_ = nullptr;
  const TouchControls* touch_ = nullptr;
  std::function<void(const SceneObject&, UiUse)> listener_;
  std::function<void()> adListener_;
  std::size_t routeNext_ = 0;
};

}  // namespace nh
