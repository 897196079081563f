#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "platform/components/AudioSource.h"
#include "platform/components/Button.h"
#include "platform/components/Route.h"
#include "platform/components/SpriteRenderer.h"
#include "platform/components/Text.h"
#include "platform/core/Engine.h"
#include "platform/kits/SimulatedAdNetwork.h"
#include "platform/kits/TouchControls.h"
#include "platform/kits/VehicleController.h"
#include "platform/kits/VehicleKit.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/Caption.h"
#include "platform/ui/CutsceneView.h"

namespace nh {

namespace {

UiColor toUi(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}
UiColor mix(UiColor a, UiColor b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}
// Scales the alpha already there instead of replacing it, so a colour that was half transparent
// stays more transparent than an opaque one.
UiColor withAlpha(UiColor c, float a) {
  c.a *= a;
  return c;
}
// An empty string counts as blank too, because the search then also ends in npos.
bool blank(const std::string& s) {
  return s.find_first_not_of(" \t\n") == std::string::npos;
}

// Looks of the HUD and the ad panels.
constexpr UiColor kModalDim{0, 0, 0, 0.6f};
constexpr UiColor kTouchIdle{1, 1, 1, 0.12f};
constexpr UiColor kTouchHeld{1, 1, 1, 0.35f};
constexpr UiColor kTouchEdge{1, 1, 1, 0.45f};
constexpr UiColor kTouchText{1, 1, 1, 0.85f};
constexpr UiColor kTouchWheel{1, 1, 1, 0.55f};
constexpr UiColor kTouchWheelHeld{1, 1, 1, 0.85f};
constexpr UiColor kFocusRing{1.0f, 0.82f, 0.2f, 1};
constexpr UiColor kChosenFill{0.12f, 0.62f, 0.32f, 1};  // the option in force: lit green
constexpr UiColor kChosenRing{1, 1, 1, 0.95f};
// Drawn before a chosen option's words (a check mark).
constexpr const char* kChosenMark = "\u2713 ";
constexpr UiColor kLampOn{0.25f, 1.0f, 0.35f, 1};
constexpr UiColor kLampOff{0.55f, 0.6f, 0.65f, 0.45f};
constexpr UiColor kRouteArrow{0.3f, 0.85f, 1.0f, 0.95f};
constexpr UiColor kTurnStrip{0, 0, 0, 0.55f};
constexpr UiColor kMapTruck{1, 1, 1, 0.95f};
constexpr UiColor kCaptionBack{0, 0, 0, 0.7f};
constexpr UiColor kLetterbox{0, 0, 0, 1};
constexpr UiColor kCutsceneText{0.8f, 0.86f, 0.95f, 1};
constexpr UiColor kCutsceneBar{1.0f, 0.83f, 0.3f, 0.9f};
constexpr UiColor kCutsceneBarBack{1, 1, 1, 0.15f};
constexpr float kLetterboxShare = 0.12f;                   // of the window's height, each bar
constexpr UiColor kNoticeBack{0.55f, 0.08f, 0.06f, 0.9f};  // progress is not being saved
constexpr UiColor kBannerFill{0.92f, 0.92f, 0.86f, 1};     // opaque: an ad covers what is under it
constexpr UiColor kBannerMark{0.2f, 0.2f, 0.2f, 1};
constexpr UiColor kAdBack{0.07f, 0.08f, 0.11f, 1};
constexpr UiColor kAdText{1, 1, 1, 1};
constexpr UiColor kAdButton{0.85f, 0.25f, 0.2f, 1};
constexpr UiColor kAdButtonWaiting{0.35f, 0.35f, 0.38f, 1};
constexpr float kIndicatorBlink = 0.5f;  // seconds on, then off
// m/s along the truck's nose: slower backwards than this is standing still (the body settles).
constexpr float kReverseShownBelow = 0.3f;
constexpr int kSpinnerDots = 12;
constexpr double kSpinnerTurn = 1.0;  // seconds a turn
constexpr UiColor kSpinnerInk{1, 1, 1, 1};
// Reference pixels per density-independent pixel of an ad size (a phone's screen is about
// 2.5 device pixels per dp at 1080 rows; the window shows banners a little smaller).
constexpr float kAdDp = 1.5f;

}  // namespace

// Starts from the count of interstitials already shown, so only a show that happens after
// construction opens the ad panel.
UiSystem::UiSystem(Engine& engine) : engine_(engine) {
  adsSeen_ = engine_.adNetwork().interstitialShows();
}

std::string UiSystem::loadFont(const std::string& path) {
  return font_.load(path);
}

// Each call lays out the scene as it is now. The UiElement pointers that find(), buttonAt() and
// selectable() return point into that UiScreen, so the caller must keep it in a local for as long
// as it uses them.
UiScreen UiSystem::screen() const {
  return UiScreen(engine_, width_, height_);
}

void UiSystem::resize(int width, int height) {
  // A size of zero or less becomes 1, the same floor UiScreen applies, so scales and rectangles
  // computed from these members agree with the layout.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

// --- input
// ----------------------------------------------------------------------------------------

void UiSystem::use(Button& button, UiUse how) {
  if (listener_ && button.object()) listener_(*button.object(), how);
  // A click shows for a moment, however short the press (a key, a tap): the player sees which
  // button took it while its screen waits.
  if (how == UiUse::Click) {
    flashed_ = button.object();
    flashUntil_ = clock_ + kPressedLook;
  }
  // The player's use, refused by the button itself as the console's click, press and release.
  switch (how) {
    case UiUse::Click:
      button.pointerClick();
      break;
    case UiUse::Press:
      button.pointerPress();
      break;
    case UiUse::Release:
      button.pointerRelease();
      break;
  }
  engine_.flush();
}

void UiSystem::pointerMoved(float x, float y) {
  // An open ad covers the window, so the hover stays as it was instead of following buttons
  // beneath it.
  if (adOpen_) return;
  const UiScreen s = screen();
  const UiElement* e = s.buttonAt(x, y);
  hover_ = e ? e->object : nullptr;
}

void UiSystem::pointerDown(float x, float y) {
  checkAds();
  pressAt(pressed_, x, y);
  if (!adOpen_) hover_ = pressed_;
}

void UiSystem::fingerDown(long long id, float x, float y) {
  checkAds();  // first: a scene gone clears the fingers
  pressAt(fingers_[id], x, y);
}

void UiSystem::pressAt(const SceneObject*& slot, float x, float y) {
  if (adOpen_) {
    adPressed_ = adCloseRect().contains(x, y);
    return;
  }
  const UiScreen s = screen();
  const UiElement* e = s.buttonAt(x, y);
  slot = e ? e->object : nullptr;
  if (!e) return;
  focus_ = nullptr;  // the pointer took over from the keyboard
  Button* b = UiScreen::usableButton(*e);
  if (b && !b->onPress.empty()) use(*b, UiUse::Press);
}

void UiSystem::pointerUp(float x, float y) {
  checkAds();
  const SceneObject* was = pressed_;
  pressed_ = nullptr;
  releaseAt(was, x, y);
}

void UiSystem::fingerUp(long long id, float x, float y) {
  checkAds();
  const SceneObject* was = nullptr;
  if (auto it = fingers_.find(id); it != fingers_.end()) {
    was = it->second;
    fingers_.erase(it);
  }
  releaseAt(was, x, y);
}

void UiSystem::releaseAt(const SceneObject* was, float x, float y) {
  if (adOpen_) {
    if (adPressed_ && adCloseRect().contains(x, y)) closeAd();
    adPressed_ = false;
    return;
  }
  if (!was) return;
  const UiScreen s = screen();
  const UiElement* down = s.find(was);
  if (!down) return;  // gone (or its scene ended) while held
  Button* b = down->object->get<Button>();
  const bool held = b && !b->onPress.empty();
  const UiElement* e = s.buttonAt(x, y);
  const Scene* scene = engine_.activeScene();
  if (e == down) {
    if (Button* usable = UiScreen::usableButton(*e)) use(*usable, UiUse::Click);
  }
  // A hold control lets go wherever the pointer is released, so a horn never sticks; unless the
  // click ended its scene, and the control with it.
  if (held && engine_.activeScene() == scene) {
    const UiScreen after = screen();
    if (const UiElement* still = after.find(was)) {
      if (Button* h = still->object->get<Button>()) use(*h, UiUse::Release);
    }
  }
}

bool UiSystem::isPressed(const SceneObject* o) const {
  return pressed_ == o ||
         std::ranges::any_of(fingers_, [o](const auto& f) { return f.second == o; });
}

// Finds the focused object among the buttons that can be used now. The result is null when the
// object has gone, is covered by a modal panel or has become unusable. The pointer returned
// belongs to `s`.
const UiElement* UiSystem::focusedIn(const UiScreen& s) const {
  if (!focus_) return nullptr;
  for (const UiElement* e : s.selectable()) {
    if (e->object == focus_) return e;
  }
  return nullptr;
}

void UiSystem::navigate(UiNav nav) {
  checkAds();
  if (adOpen_) {
    // closeAd() refuses until the closing delay has passed, so an early Accept or Back is
    // swallowed without effect.
    if (nav == UiNav::Accept || nav == UiNav::Back) closeAd();
    return;
  }
  const UiScreen s = screen();
  const auto options = s.selectable();
  const UiElement* current = focusedIn(s);
  // Back is handled before the driving test, so it still works during a drive. The search runs
  // from the last drawn element to the first, so the topmost live back button wins, and with none
  // the key does nothing.
  if (nav == UiNav::Back) {
    for (auto it = s.elements().rbegin(); it != s.elements().rend(); ++it) {
      if (!it->live || !it->layout->back) continue;
      if (Button* b = UiScreen::usableButton(*it)) {
        focus_ = nullptr;
        use(*b, UiUse::Click);
        return;
      }
    }
    return;
  }
  // While driving the arrows, Enter and the pad steer and drive; the focus belongs to menus and
  // panels.
  if (driving()) {
    focus_ = nullptr;
    return;
  }
  if (options.empty()) {
    focus_ = nullptr;
    return;
  }
  if (!current) {
    // The first move shows where the focus is, on the screen's main action where it has one;
    // it does not move or press yet.
    const auto main = std::find_if(options.begin(), options.end(),
                                   [](const UiElement* o) { return o->layout->main; });
    // Without a main action the focus lands on the first selectable button in draw order.
    focus_ = (main != options.end() ? *main : options.front())->object;
    return;
  }
  if (nav == UiNav::Accept) {
    if (Button* b = UiScreen::usableButton(*current)) use(*b, UiUse::Click);
    return;
  }
  // The nearest button in the direction pressed; sideways distance counts double.
  const float cx = current->rect.x + current->rect.w / 2,
              cy = current->rect.y + current->rect.h / 2;
  // The lowest score wins, and on a tie the button earlier in draw order stays. Pressing Right, a
  // button 100 right and 20 down scores 100 + 2 * 20 = 140 and beats a nearer one 60 right and 50
  // down, which scores 160.
  const UiElement* best = nullptr;
  float bestScore = 0;
  for (const UiElement* o : options) {
    if (o == current) continue;
    const float dx = o->rect.x + o->rect.w / 2 - cx, dy = o->rect.y + o->rect.h / 2 - cy;
    // `along` is the distance in the direction pressed and is negative for what lies behind;
    // `across` is the sideways distance without sign. Since y grows downwards, Up negates dy.
    float along = 0, across = 0;
    switch (nav) {
      case UiNav::Up:
        along = -dy, across = std::fabs(dx);
        break;
      case UiNav::Down:
        along = dy, across = std::fabs(dx);
        break;
      case UiNav::Left:
        along = -dx, across = std::fabs(dy);
        break;
      case UiNav::Right:
        along = dx, across = std::fabs(dy);
        break;
      default:
        // Accept and Back were handled above. Any other value leaves `along` at 0, which the next
        // test rejects.
        break;
    }
    // Only what lies within about 60 degrees of the direction counts.
    if (along <= 0.5f || across > 2 * along) continue;
    const float score = along + 2 * across;
    if (!best || score < bestScore) {
      best = o;
      bestScore = score;
    }
  }
  // With no button in that direction the focus stays where it is; it does not wrap round.
  if (best) focus_ = best->object;
}

// Looks up a key or pad button name regardless of case, so "Return" and "return" both give Accept.
// The names in the table must be lower case, because only the argument is lowered. An unknown name
// gives nullopt.
std::optional<UiNav> UiSystem::navFor(std::string_view name) {
  struct Name {
    std::string_view name;
    UiNav nav;
  };
  static constexpr Name kNames[] = {
      {"up", UiNav::Up},         {"dpup", UiNav::Up},
      {"down", UiNav::Down},     {"dpdown", UiNav::Down},
      {"left", UiNav::Left},     {"dpleft", UiNav::Left},
      {"right", UiNav::Right},   {"dpright", UiNav::Right},
      {"return", UiNav::Accept}, {"keypad enter", UiNav::Accept},
      {"a", UiNav::Accept},      {"escape", UiNav::Back},
      {"ac back", UiNav::Back},  {"b", UiNav::Back},
  };
  std::string lower(name);
  // The cast to unsigned char matters: std::tolower has undefined behaviour for a negative char,
  // which a non-ASCII byte can be.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& n : kNames) {
    if (n.name == lower) return n.nav;
  }
  return std::nullopt;
}

bool UiSystem::driving() const {
  return driving(screen());
}

// A drive counts as running while a live element marked `pause` has a usable button. A modal panel
// drawn over that button makes it not live, so driving stops counting without any separate state.
bool UiSystem::driving(const UiScreen& s) {
  return std::ranges::any_of(s.elements(), [](const UiElement& e) {
    return e.live && e.layout->pause && UiScreen::usableButton(e);
  });
}

bool UiSystem::focusLost() {
  checkAds();
  if (adOpen_) return false;
  hover_ = pressed_ = nullptr;
  fingers_.clear();
  const UiScreen s = screen();
  for (auto it = s.elements().rbegin(); it != s.elements().rend(); ++it) {
    if (!it->live || !it->layout->pause) continue;
    if (Button* b = UiScreen::usableButton(*it)) {
      use(*b, UiUse::Click);
      return true;
    }
  }
  return false;
}

// --- time and ads
// ---------------------------------------------------------------------------------

void UiSystem::update(double realSeconds) {
  // Real time counts only until followFrames() is called. After that checkAds() takes the clock
  // from the engine, and adding both would count time twice.
  if (realSeconds > 0 && !followFrames_) clock_ += realSeconds;
  checkAds();
}

void UiSystem::followFrames() {
  followFrames_ = true;
  checkAds();
}

void UiSystem::checkAds() {
  if (followFrames_) clock_ = std::max(clock_, engine_.time().unscaledTime);
  if (engine_.activeScene() != scene_) {
    // Every object the pointers named has ended with its scene.
    scene_ = engine_.activeScene();
    hover_ = pressed_ = focus_ = flashed_ = nullptr;
    fingers_.clear();
    route_ = nullptr;
    captionClocks_.clear();
    cutsceneStarts_.clear();
  }
  const int shows = engine_.adNetwork().interstitialShows();
  if (shows > adsSeen_) {
    adsSeen_ = shows;
    if (!adOpen_) {
      adOpen_ = true;
      // A script may run many frames between two looks; the ad counts from its own show.
      adOpenedAt_ =
          followFrames_ ? std::min(clock_, engine_.adNetwork().lastInterstitialShowTime()) : clock_;
      hover_ = pressed_ = nullptr;
      fingers_.clear();
    }
  }
}

bool UiSystem::closeAd() {
  if (!adClosable()) return false;
  adOpen_ = false;
  adPressed_ = false;
  engine_.adNetwork().interstitialClosed();
  if (adListener_) adListener_();
  return true;
}

std::string UiSystem::closeAdNow() {
  checkAds();
  if (!adOpen_) return "no advertisement shows";
  adOpen_ = false;
  adPressed_ = false;
  engine_.adNetwork().interstitialClosed();
  return {};
}

int UiSystem::adSecondsLeft() const {
  if (!adOpen_ || adClosable()) return 0;
  // Rounds up, so 2.3 seconds left reads 3. The floor of 1 keeps 0 for an ad that is closed or can
  // be closed.
  return std::max(1, static_cast<int>(std::ceil(kAdCloseDelay - (clock_ - adOpenedAt_))));
}

UiRect UiSystem::adCloseRect() const {
  const float s = UiScreen::scaleFor(width_, height_);
  return {static_cast<float>(width_) - 300 * s, 40 * s, 260 * s, 100 * s};
}

// --- HUD
// ------------------------------------------------------------------------------------------

std::optional<float> UiSystem::routeDegrees() {
  VehicleController* truck = engine_.vehicles().current();
  Scene* scene = engine_.activeScene();
  if (!truck || !truck->object() || !scene) return std::nullopt;
  const Route* route = Route::firstActive(*scene, engine_.prefs());
  const Vec3 at = truck->object()->position();
  // The truck's own count of the points it passed, which a recover goes back along too.
  route_ = route;
  routeNext_ = truck->routeProgress().follow(route, at);
  if (!route) return std::nullopt;
  if (routeNext_ >= route->points.size()) return std::nullopt;
  const Vec3 to = route->points[routeNext_];
  const Vec3 f = truck->object()->forward();
  const float dx = to.x - at.x, dz = to.z - at.z;
  // x is right of z (forward), so a point to the right gives a positive (clockwise) angle.
  const float cross = f.z * dx - f.x * dz;
  const float dot = f.x * dx + f.z * dz;
  return static_cast<float>(std::atan2(cross, dot) * 180 / std::numbers::pi);
}

std::string UiSystem::turnNotice() const {
  VehicleController* truck = engine_.vehicles().current();
  if (!route_ || !truck || !truck->object()) return {};
  const auto turn = route_->nextTurn(routeNext_, truck->object()->position());
  if (!turn || turn->metres > kTurnNotice) return {};
  const std::string way = turn->left ? "Turn left" : "Turn right";
  constexpr float kNow = 20;  // metres
  if (turn->metres < kNow) return way + " now";
  return way + " in " + std::to_string(static_cast<int>(turn->metres / 10) * 10) + " m";
}

std::vector<Vec2> UiSystem::routeMap() const {
  std::vector<Vec2> out;
  VehicleController* truck = engine_.vehicles().current();
  if (!route_ || !truck || !truck->object() || routeNext_ >= route_->points.size()) return out;
  const SceneObject& o = *truck->object();
  const Vec3 at = o.position();
  Vec3 f = o.forward();
  f.y = 0;
  f = f.normalized();
  if (f == Vec3{}) f = Vec3::forward();
  const auto local = [&](Vec3 p) {
    const float dx = p.x - at.x, dz = p.z - at.z;
    return Vec2{f.z * dx - f.x * dz, f.x * dx + f.z * dz};  // right of the heading, ahead
  };
  // From the truck along the way: to the point it heads for, then on from point to point.
  Vec3 from = at;
  float along = 0;
  for (std::size_t i = routeNext_; i < route_->points.size() && along < kMapReach; ++i) {
    const Vec3 to = route_->points[i];
    const float leg = std::hypot(to.x - from.x, to.z - from.z);
    for (float t = kMapStep - std::fmod(along, kMapStep); t <= leg; t += kMapStep) {
      const Vec2 p = local(from + (to - from) * (t / leg));
      if (std::fabs(p.x) <= kMapRadius && p.y >= -kMapRadius * (1 - kMapAhead) &&
          p.y <= kMapRadius * (1 + kMapAhead)) {
        out.push_back(p);
      }
    }
    along += leg;
    from = to;
  }
  return out;
}

UiHud UiSystem::hud(const UiScreen& s) {
  checkAds();
  UiHud h;
  if (VehicleController* truck = engine_.vehicles().current()) {
    // Backwards, the figure is the speed still, marked R as a gear lever reads.
    const bool reversing = truck->telemetry().forwardSpeed < -kReverseShownBelow;
    h.speed = (reversing ? "R  " : "") +
              std::to_string(static_cast<long>(std::lround(std::max(0.0f, truck->speedKmh())))) +
              " km/h";
    const Indicator i = truck->indicator();
    h.leftOn = i == Indicator::Left || i == Indicator::Both;
    h.rightOn = i == Indicator::Right || i == Indicator::Both;
  }
  // The route arrow is the driver's: it shows only while a drive runs (the driving controls
  // show, uncovered), whatever the scene switches on meanwhile; the scene's own switch of the
  // arrow's element still hides it. The way is followed all the same, so points passed while it
  // was hidden count as passed.
  h.routeDegrees = routeDegrees();
  if (!driving(s)) h.routeDegrees.reset();
  if (h.routeDegrees) {
    h.turn = turnNotice();
    h.routeMap = routeMap();
  }
  std::map<const AudioSource*, CaptionClock> seen;
  // Every caption of the active scene and the survivors, in scene order, from the engine's
  // hook-kept list (a source may be played on an inactive object, so not only the active ones).
  for (const Caption* caption : engine_.live<Caption>()) {
    if (!caption->enabled()) continue;
    const auto* source = caption->object()->get<AudioSource>();
    if (!source || !source->isPlaying()) continue;
    CaptionClock c{source->playCount(), clock_};
    if (auto it = captionClocks_.find(source);
        it != captionClocks_.end() && it->second.plays == c.plays) {
      c = it->second;
    }
    seen[source] = c;
    if (clock_ - c.startedAt < caption->seconds && !blank(caption->text)) {
      h.captions.push_back(caption->text);
    }
  }
  captionClocks_ = std::move(seen);
  return h;
}

// --- drawing
// --------------------------------------------------------------------------------------

void UiSystem::frame(const UiRect& r, float t, UiColor color) {
  // The border lies outside `r`. The top and bottom strips include the corners and the side strips
  // do not, so a translucent colour is never laid twice on a corner.
  list_.rect(r.x - t, r.y - t, r.w + 2 * t, t, color);
  list_.rect(r.x - t, r.bottom(), r.w + 2 * t, t, color);
  list_.rect(r.x - t, r.y, t, r.h, color);
  list_.rect(r.right(), r.y, t, r.h, color);
}

void UiSystem::drawIcon(UiIcon icon, float x, float y, float size, UiColor color, float degrees) {
  const int px = std::max(1, static_cast<int>(std::lround(size)));
  // icon() may rasterise a new bitmap and grow the atlas, so the atlas size is read only after
  // this call.
  const UiFont::Bitmap& b = font_.icon(icon, px);
  const auto& atlas = font_.atlas();
  const float aw = static_cast<float>(atlas.width), ah = static_cast<float>(atlas.height);
  const float u0 = static_cast<float>(b.x) / aw, v0 = static_cast<float>(b.y) / ah;
  const float u1 = static_cast<float>(b.x + b.width) / aw,
              v1 = static_cast<float>(b.y + b.height) / ah;
  // Whole-pixel positions and a whole-pixel size match the bitmap to the window's pixels and keep
  // it crisp.
  const float sx = std::round(x), sy = std::round(y), s = static_cast<float>(px);
  list_.image(sx, sy, s, s, u0, v0, u1, v1, color);
  if (degrees != 0) {
    const float a = degrees * static_cast<float>(std::numbers::pi) / 180;
    const float c = std::cos(a), sn = std::sin(a);
    const float mx = sx + s / 2, my = sy + s / 2;
    // Turns the quad that image() has just appended, so nothing else may be added in between. The
    // turn is about the icon's centre and clockwise for positive angles, as y points down: at 90
    // degrees a corner 10 above the centre moves to 10 right of it.
    for (auto& v : list_.quads.back().corners) {
      const float dx = v.x - mx, dy = v.y - my;
      v.x = mx + dx * c - dy * sn;
      v.y = my + dx * sn + dy * c;
    }
  }
}

void UiSystem::drawText(const std::string& text, int px, const UiRect& box, UiAlign align,
                        UiColor color, UiIcon icon, UiColor iconColor) {
  const float iconSize = icon == UiIcon::None ? 0 : static_cast<float>(px);
  const float gap = icon == UiIcon::None || text.empty() ? 0 : 0.3f * static_cast<float>(px);
  // Every line is wrapped to the width left beside the icon, although only the first line is
  // shifted by it. The floor of 1 keeps the width positive in a very narrow box.
  const auto lines = font_.wrap(text, px, std::max(1.0f, box.w - iconSize - gap));
  const float lineH = font_.lineHeight(px);
  const float blockH = lineH * static_cast<float>(lines.size());
  float y = box.y + (box.h - blockH) / 2;
  // A reference, not a copy: glyph() below can grow the atlas in the middle of a line, and the
  // sizes used for texture coordinates must be those after that call.
  const auto& atlas = font_.atlas();
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const float textW = font_.measure(line, px);
    const float lead = n == 0 ? iconSize + gap : 0;
    const float total = textW + lead;
    float x = box.x;
    if (align == UiAlign::Center) x = box.x + (box.w - total) / 2;
    if (align == UiAlign::Right) x = box.right() - total;
    if (n == 0 && icon != UiIcon::None) {
      drawIcon(icon, x, y + (lineH - iconSize) / 2, iconSize, iconColor);
    }
    float pen = x + lead;
    const float baseline = std::round(y + font_.ascent(px));
    int previous = -1;
    // The loop has no increment because nextCodepoint() moves `i` itself, by at least one byte
    // even for malformed text.
    for (std::size_t i = 0; i < line.size();) {
      const int g = font_.glyphIndex(UiFont::nextCodepoint(line, i));
      if (previous >= 0) pen += font_.kerning(previous, g, px);
      const UiFont::Bitmap& b = font_.glyph(g, px);
      if (b.width > 0) {
        const float aw = static_cast<float>(atlas.width), ah = static_cast<float>(atlas.height);
        // Only the drawn position is rounded. `pen` keeps its fraction, so rounding errors do not
        // add up along the line.
        list_.image(std::round(pen) + static_cast<float>(b.left),
                    baseline + static_cast<float>(b.top), static_cast<float>(b.width),
                    static_cast<float>(b.height), static_cast<float>(b.x) / aw,
                    static_cast<float>(b.y) / ah, static_cast<float>(b.x + b.width) / aw,
                    static_cast<float>(b.y + b.height) / ah, color);
      }
      pen += font_.advance(g, px);
      previous = g;
    }
    y += lineH;
  }
}

void UiSystem::drawElement(const UiScreen& s, const UiElement& e, const UiHud& h) {
  const RectLayout& l = *e.layout;
  const auto* button = e.object->get<Button>();
  const auto* sprite = e.object->get<SpriteRenderer>();
  const bool usable = button && button->selectable && e.live;
  UiColor fill = toUi(l.color);
  UiColor ink = toUi(l.textColor);
  // The option in force shows as such, also when the game keeps it from being pressed again.
  const bool chosen = button && l.shownChosen(engine_.prefs());
  if (chosen) {
    fill = UiColor{kChosenFill.r, kChosenFill.g, kChosenFill.b, std::max(fill.a, kChosenFill.a)};
  } else if (button && !button->selectable) {
    // Not selectable: greyed and faded, whatever its colour.
    const float grey = (fill.r + fill.g + fill.b) / 3;
    fill = withAlpha(UiColor{grey, grey, grey, fill.a}, 0.55f);
    ink = withAlpha(ink, 0.5f);
  }
  // A usable button (never a greyed one) looks pressed, or lit under the pointer or the focus.
  if (usable && (isPressed(e.object) || (flashed_ == e.object && clock_ < flashUntil_))) {
    fill = mix(fill, UiColor{0, 0, 0, fill.a}, 0.35f);
  } else if (usable && (hover_ == e.object || focus_ == e.object)) {
    fill = mix(fill, UiColor{1, 1, 1, fill.a}, 0.25f);
  }
  // A modal panel dims the whole window behind it (what is beneath cannot be used) and is opaque:
  // nothing beneath shows through it.
  if (l.modal) {
    list_.rect(0, 0, static_cast<float>(s.width()), static_cast<float>(s.height()), kModalDim);
    fill.a = 1;
  }
  if (fill.a > 0) list_.rect(e.rect.x, e.rect.y, e.rect.w, e.rect.h, fill);
  if (chosen) frame(e.rect, std::max(2.0f, 3 * s.scale()), kChosenRing);
  if (usable && focus_ == e.object) frame(e.rect, std::max(2.0f, 4 * s.scale()), kFocusRing);

  const int px = std::max(1, static_cast<int>(std::lround(e.fontPx * s.scale())));
  const float pad = 0.25f * static_cast<float>(px);
  const UiRect inner{e.rect.x + pad, e.rect.y, std::max(0.0f, e.rect.w - 2 * pad), e.rect.h};
  const float side = std::min(e.rect.w, e.rect.h);
  switch (l.widget) {
    case UiWidget::Speedometer:
      if (!h.speed.empty()) drawText(h.speed, px, inner, l.align, ink);
      return;
    case UiWidget::IndicatorLeft:
    case UiWidget::IndicatorRight: {
      const bool on = l.widget == UiWidget::IndicatorLeft ? h.leftOn : h.rightOn;
      const bool lit = on && std::fmod(clock_, 2 * kIndicatorBlink) < kIndicatorBlink;
      const UiIcon arrow =
          l.widget == UiWidget::IndicatorLeft ? UiIcon::ArrowLeft : UiIcon::ArrowRight;
      drawIcon(arrow, e.rect.x + (e.rect.w - side) / 2, e.rect.y + (e.rect.h - side) / 2, side,
               lit ? kLampOn : kLampOff);
      return;
    }
    case UiWidget::Spinner: {
      // A ring of dots whose bright head goes round once a second, trailing off behind it.
      const float cx = e.rect.x + e.rect.w / 2, cy = e.rect.y + e.rect.h / 2;
      const float ring = side * 0.38f, dot = std::max(2.0f, side * 0.12f);
      const double turn = std::fmod(clock_ / kSpinnerTurn, 1.0);
      const int head = static_cast<int>(turn * kSpinnerDots) % kSpinnerDots;
      for (int k = 0; k < kSpinnerDots; ++k) {
        const float a = static_cast<float>(2 * std::numbers::pi * k / kSpinnerDots);
        const int behind = (head - k + kSpinnerDots) % kSpinnerDots;
        const float alpha = 1.0f - 0.8f * static_cast<float>(behind) / kSpinnerDots;
        list_.rect(cx + ring * std::sin(a) - dot / 2, cy - ring * std::cos(a) - dot / 2, dot, dot,
                   withAlpha(kSpinnerInk, alpha * ink.a));
      }
      return;
    }
    case UiWidget::Route:
      if (h.routeDegrees) {
        drawIcon(UiIcon::ArrowUp, e.rect.x + (e.rect.w - side) / 2,
                 e.rect.y + (e.rect.h - side) / 2, side, kRouteArrow, *h.routeDegrees);
      }
      if (!h.turn.empty()) {
        // The turn's words on a dark strip just under the arrow, as wide as they need.
        const float w = 420 * s.scale(), lh = static_cast<float>(px) * 1.4f;
        const UiRect line{e.rect.x + (e.rect.w - w) / 2, e.rect.bottom(), w, lh};
        list_.rect(line.x, line.y, line.w, line.h, kTurnStrip);
        drawText(h.turn, px, line, UiAlign::Center, kRouteArrow);
      }
      if (!h.routeMap.empty()) {
        // The small map at the window's left, the truck below its middle heading up; it ends
        // above the touch controls' left indicator (400 reference pixels from the top).
        const float map = 190 * s.scale(), m = map / (2 * kMapRadius);  // pixels, per metre
        const float x0 = 40 * s.scale(), y0 = 200 * s.scale();
        const float cx = x0 + map / 2, cy = y0 + map * (1 + kMapAhead) / 2;
        const float dot = std::max(2.0f, 6 * s.scale());
        list_.rect(x0, y0, map, map, kTurnStrip);
        for (const Vec2& p : h.routeMap) {
          list_.rect(cx + p.x * m - dot / 2, cy - p.y * m - dot / 2, dot, dot, kRouteArrow);
        }
        const float mark = 30 * s.scale();
        drawIcon(UiIcon::ArrowUp, cx - mark / 2, cy - mark / 2, mark, kMapTruck);
      }
      return;
    case UiWidget::None:
      break;
  }
  const auto* text = e.object->get<Text>();
  const UiColor iconInk = sprite ? toUi(sprite->color) : ink;
  // A figure with its words around it (a price, a coin count) shows nothing while it is blank.
  const bool framed = text && (!l.prefix.empty() || !l.suffix.empty());
  if (text && !blank(text->text)) {
    drawText((chosen ? kChosenMark : "") + l.shownPrefix(engine_.prefs()) + text->text + l.suffix,
             px, inner, l.align, ink, l.icon, iconInk);
  } else if (l.icon != UiIcon::None && !framed) {
    const float size = text ? static_cast<float>(px) : side * 0.8f;
    drawIcon(l.icon, e.rect.x + (e.rect.w - size) / 2, e.rect.y + (e.rect.h - size) / 2, size,
             iconInk);
  } else if (sprite) {
    list_.rect(e.rect.x, e.rect.y, e.rect.w, e.rect.h, toUi(sprite->color));
  }
}

void UiSystem::drawBanners(float scale) {
  const float W = static_cast<float>(width_), H = static_cast<float>(height_);
  for (const auto& b : engine_.adNetwork().banners()) {
    if (b.status != SimulatedAdNetwork::BannerStatus::Displayed) continue;
    // Banner sizes are in dp, turned into window pixels by kAdDp and the scale: 320 x 50 at scale
    // 1 gives 480 x 75.
    const float w = b.size.width() == AdSize::kFullWidth
                        ? W
                        : static_cast<float>(b.size.width()) * kAdDp * scale;
    // Adaptive and smart banners take the height the SDK would pick for a phone: 50 dp.
    const float h = static_cast<float>(b.size.height() > 0 ? b.size.height() : 50) * kAdDp * scale;
    // Starts centred on both axes, so each case below changes only the axes its position fixes;
    // Top and Bottom keep the centred x.
    float x = (W - w) / 2, y = (H - h) / 2;
    switch (b.position) {
      case AdPosition::Top:
        y = 0;
        break;
      case AdPosition::Bottom:
        y = H - h;
        break;
      case AdPosition::TopLeft:
        x = 0, y = 0;
        break;
      case AdPosition::TopRight:
        x = W - w, y = 0;
        break;
      case AdPosition::BottomLeft:
        x = 0, y = H - h;
        break;
      case AdPosition::BottomRight:
        x = W - w, y = H - h;
        break;
      case AdPosition::Center:
        break;
    }
    const UiRect r{x, y, std::min(w, W), std::min(h, H)};
    list_.rect(r.x, r.y, r.w, r.h, kBannerFill);
    frame(UiRect{r.x + 1, r.y + 1, r.w - 2, r.h - 2}, 1, kBannerMark);
    const int px = std::max(1, static_cast<int>(std::lround(std::min(28 * scale, r.h * 0.5f))));
    drawText("Ad", px,
             UiRect{r.x + 6 * scale, r.y, r.w - 12 * scale, static_cast<float>(px) * 1.4f},
             UiAlign::Left, kBannerMark);
  }
}

void UiSystem::drawAd(float scale) {
  const float W = static_cast<float>(width_), H = static_cast<float>(height_);
  list_.rect(0, 0, W, H, kAdBack);
  const int big = std::max(1, static_cast<int>(std::lround(96 * scale)));
  const int small = std::max(1, static_cast<int>(std::lround(40 * scale)));
  drawText("Advertisement", big, UiRect{0, H / 2 - 160 * scale, W, 140 * scale}, UiAlign::Center,
           kAdText);
  drawText("The game waits until this ad is closed.", small, UiRect{0, H / 2, W, 80 * scale},
           UiAlign::Center, withAlpha(kAdText, 0.7f));
  const UiRect close = adCloseRect();
  const bool ready = adClosable();
  // Colour and label follow the same adClosable() test that closeAd() applies, so the button looks
  // ready exactly when a press would work.
  list_.rect(close.x, close.y, close.w, close.h, ready ? kAdButton : kAdButtonWaiting);
  drawText(ready ? "Close" : "Close in " + std::to_string(adSecondsLeft()), small, close,
           UiAlign::Center, withAlpha(kAdText, ready ? 1.0f : 0.6f));
}

void UiSystem::drawCaptions(const std::vector<std::string>& lines, float scale) {
  drawnCaptions_.clear();
  if (lines.empty()) return;
  const int px = std::max(1, static_cast<int>(std::lround(44 * scale)));
  const float lineH = font_.lineHeight(px);
  const float W = static_cast<float>(width_), H = static_cast<float>(height_);
  // Above the touch controls: beside them in a wide window, over their tops in an upright one.
  const float above = UiScreen::upright(width_, height_) ? 800 : 200;  // reference pixels
  float y = H - above * scale - lineH * static_cast<float>(lines.size());
  for (const auto& line : lines) {
    // A pixel to spare over the measured width, so the wrap at that width keeps it on one line.
    const float w = std::min(W - 40 * scale, font_.measure(line, px) + 40 * scale + 2);
    const UiRect box{(W - w) / 2, y, w, lineH};
    list_.rect(box.x, box.y, box.w, box.h, kCaptionBack);
    drawnCaptions_.push_back({line, box});
    drawText(line, px, UiRect{box.x + 20 * scale, box.y, box.w - 40 * scale, box.h},
             UiAlign::Center, UiColor{1, 1, 1, 1});
    y += lineH;
  }
}

void UiSystem::drawNotice(const std::string& text, float scale) {
  // A strip across the window's top, over everything but an interstitial: the player must know
  // their progress is not being kept.
  const int px = std::max(1, static_cast<int>(std::lround(30 * scale)));
  const float h = font_.lineHeight(px) + 16 * scale;
  const float W = static_cast<float>(width_);
  list_.rect(0, 0, W, h, kNoticeBack);
  drawText(text, px, UiRect{20 * scale, 0, W - 40 * scale, h}, UiAlign::Center,
           UiColor{1, 1, 1, 1});
}

void UiSystem::drawCutscene(float scale) {
  // The first active mark in scene order says what shows; each counts from when it came on.
  std::map<const CutsceneView*, double> seen;
  const CutsceneView* shown = nullptr;
  const double now = engine_.time().time;
  for (const CutsceneView* v : engine_.active<CutsceneView>()) {
    const auto it = cutsceneStarts_.find(v);
    seen[v] = it != cutsceneStarts_.end() ? it->second : now;
    if (!shown) shown = v;
  }
  cutsceneStarts_ = std::move(seen);
  if (!shown) return;
  const float W = static_cast<float>(width_), H = static_cast<float>(height_);
  const float bar = std::round(H * kLetterboxShare);
  list_.rect(0, 0, W, bar, kLetterbox);
  list_.rect(0, H - bar, W, bar, kLetterbox);
  if (!blank(shown->caption)) {
    const int px = std::max(1, static_cast<int>(std::lround(38 * scale)));
    drawText(shown->caption, px, UiRect{40 * scale, H - bar, W - 80 * scale, bar}, UiAlign::Center,
             kCutsceneText);
  }
  if (shown->seconds > 0) {
    // How far the cutscene has come: a thin bar along the top of the lower band.
    const double t = std::clamp((now - cutsceneStarts_[shown]) / shown->seconds, 0.0, 1.0);
    const float h = std::max(2.0f, 6 * scale), w = W * 0.4f, x = (W - w) / 2, y = H - bar;
    list_.rect(x, y, w, h, kCutsceneBarBack);
    list_.rect(x, y, w * static_cast<float>(t), h, kCutsceneBar);
  }
}

void UiSystem::drawTouchControls(float scale, const UiHud& hud) {
  const TouchControls::Layout& l = touch_->layout();
  const auto box = [](const TouchControls::Rect& r) {
    return UiRect{r.min.x, r.min.y, r.max.x - r.min.x, r.max.y - r.min.y};
  };
  const auto control = [&](const TouchControls::Rect& r, bool held, UiIcon icon, const char* word) {
    const UiRect b = box(r);
    list_.rect(b.x, b.y, b.w, b.h, held ? kTouchHeld : kTouchIdle);
    frame(b, std::max(1.0f, 2 * scale), kTouchEdge);
    if (*word == '\0') {
      const float size = 0.6f * std::min(b.w, b.h);
      drawIcon(icon, b.x + (b.w - size) / 2, b.y + (b.h - size) / 2, size, kTouchText);
      return;
    }
    const int px = std::max(1, static_cast<int>(std::lround(34 * scale)));
    drawText(word, px, UiRect{b.x, b.y, b.w, b.h}, UiAlign::Center, kTouchText);
  };
  if (touch_->steering() == TouchControls::Steering::Wheel) {
    const float d = 2 * l.wheel.radius;
    drawIcon(UiIcon::Wheel, l.wheel.centre.x - l.wheel.radius, l.wheel.centre.y - l.wheel.radius, d,
             touch_->wheelHeld() ? kTouchWheelHeld : kTouchWheel, touch_->wheelDegrees());
  } else {
    const bool right = touch_->steer() > 0, left = touch_->steer() < 0;
    control(l.left, left, UiIcon::ArrowLeft, "");
    control(l.right, right, UiIcon::ArrowRight, "");
  }
  control(l.throttle, touch_->throttleHeld(), UiIcon::None, "Gas");
  control(l.brake, touch_->brakeHeld(), UiIcon::None, "Brake");
  control(l.handbrake, touch_->handbrakeHeld(), UiIcon::None, "Handbrake");
  for (const TouchControls::ActionButton& button : l.buttons) {
    const UiRect b = box(button.rect);
    // An indicator's button is lit while its lamp is, so it shows what a press will switch off.
    const bool lit = (button.action == InputAction::IndicatorLeft && hud.leftOn) ||
                     (button.action == InputAction::IndicatorRight && hud.rightOn) ||
                     (button.action == InputAction::Hazards && hud.leftOn && hud.rightOn);
    list_.rect(b.x, b.y, b.w, b.h,
               touch_->actionHeld(button.action) || lit ? kTouchHeld : kTouchIdle);
    frame(b, std::max(1.0f, 2 * scale), kTouchEdge);
    // The label's size: the touch controls' own, smaller where the button is narrow.
    int px = std::max(1, static_cast<int>(std::lround(30 * scale)));
    while (px > 6 && font_.measure(button.label, px) > 0.9f * b.w) --px;
    const bool arrow =
        button.action == InputAction::IndicatorLeft || button.action == InputAction::IndicatorRight;
    if (!arrow) {
      drawText(button.label, px, b, UiAlign::Center, kTouchText);
      continue;
    }
    const float size = 0.45f * std::min(b.w, b.h);
    drawIcon(button.action == InputAction::IndicatorLeft ? UiIcon::ArrowLeft : UiIcon::ArrowRight,
             b.x + (b.w - size) / 2, b.y + 0.12f * b.h, size, kTouchText);
    drawText(button.label, px, UiRect{b.x, b.y + 0.6f * b.h, b.w, 0.35f * b.h}, UiAlign::Center,
             kTouchText);
  }
}

const UiDrawList& UiSystem::build(int width, int height) {
  // Texture coordinates are fractions of the atlas height: a bitmap at row 256 has v = 0.5 in 512
  // rows but 0.25 in 1024. If the height changed during the first pass, the quads made earlier
  // point at the wrong rows, and the whole list is drawn again.
  const int atlasHeight = font_.atlas().height;
  draw(width, height);
  // Glyphs new to this frame grew the atlas: the texture coordinates of the earlier ones moved.
  if (font_.atlas().height != atlasHeight) draw(width, height);
  // The list is a member that the next build() overwrites, so the caller must finish with it or
  // copy it before then.
  return list_;
}

void UiSystem::draw(int width, int height) {
  resize(width, height);
  checkAds();
  list_.clear();
  list_.width = width_;
  list_.height = height_;
  list_.atlas = &font_.atlas();
  const UiScreen s = screen();
  if (hover_ && !s.find(hover_)) hover_ = nullptr;
  if (pressed_ && !s.find(pressed_)) pressed_ = nullptr;
  std::erase_if(fingers_, [&s](const auto& f) { return f.second && !s.find(f.second); });
  if (flashed_ && !s.find(flashed_)) flashed_ = nullptr;
  if (focus_ && !focusedIn(s)) focus_ = nullptr;
  const UiHud h = hud(s);
  // A cutscene's letterbox lies beneath the banners and everything of the scene's own.
  drawCutscene(s.scale());
  // Banners lie beneath the game's own panels, which stay readable over them.
  drawBanners(s.scale());
  drawn_.clear();
  for (const auto& e : s.elements()) {
    if (e.hidden) continue;
    const std::size_t first = list_.quads.size();
    drawElement(s, e, h);
    drawn_.push_back({e.object, first, list_.quads.size()});
  }
  if (touch_ && touch_->shown() && driving(s) && !s.cutscene()) drawTouchControls(s.scale(), h);
  drawCaptions(h.captions, s.scale());
  if (const std::string n = engine_.prefs().notice(); !n.empty()) drawNotice(n, s.scale());
  if (adOpen_) drawAd(s.scale());
}

}  // namespace nh
