/*
 * Feeds SdlInputSource SDL events, most of them built by hand, and checks what the game would then
 * see. Events go in through handle(); poll() then writes one frame's worth of axes, keys, pointer
 * and touches into an Input, while button actions and loss of focus come out through the hooks. A
 * test therefore handles its events first, polls a frame, and only then looks at the result. Most
 * frames last 0.1 s, in which a held key or on-screen pedal brings its axis to 0.3, whereas a
 * controller's axis takes its value at once.
 */
#include <gtest/gtest.h>

#include "backends/sdl/SdlInputSource.h"
#include "backends/sdl/VirtualPad.h"
#include "platform/backend/Input.h"

namespace nh {
namespace {

using A = InputAction;

// SDL_Event is a union, so each of these helpers zeroes it first and then fills only the member
// that belongs to the event's type.
SDL_Event key(SDL_Keycode k, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
SDL_Event padAxis(SDL_GameControllerAxis axis, Sint16 v) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = v;
  return e;
}
SDL_Event padButton(SDL_GameControllerButton b, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = static_cast<Uint8>(b);
  return e;
}
// Motion and button events keep their position in different members of the union, hence the two
// branches. A `which` of SDL_TOUCH_MOUSEID marks the event as SDL's own copy of a touch.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    // The relative movement is fixed at 10 whatever x is, so a test can work out "Mouse X" without
    // knowing the previous position.
    e.motion.xrel = 10;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
  }
  return e;
}
// Positions are shares of the window, 0..1, so callers divide pixels by the window's size.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// A source in a 1920 x 1080 window of density 1, with hooks that record into the fixture. The
// first hook reads `driving` at each call, so a test can leave the drive midway by clearing it.
class SdlInputSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source.setWindowSize(1920, 1080, 1920, 1080);
    source.setHooks({[this] { return driving; }, [] { return true; },
                     [this](InputAction a, bool down) {
                       actions.push_back({a, down});
                     },
                     [this] { ++focusLost; }});
  }
  // Polls without calling input.beginFrame(); a test that needs a new input frame calls that
  // itself.
  void frame(double dt = 0.1) { source.poll(input, dt); }

  SdlInputSource source;
  Input input;
  bool driving = true;
  std::vector<InputMapper::Edge> actions;
  int focusLost = 0;
};

TEST_F(SdlInputSourceTest, KeysAreNamedAsTheBindingsNameThem) {
  EXPECT_EQ(SdlInputSource::keyName(SDLK_w), "W");
  EXPECT_EQ(SdlInputSource::keyName(SDLK_UP), "Up");
  EXPECT_EQ(SdlInputSource::keyName(SDLK_SPACE), "Space");
  EXPECT_EQ(SdlInputSource::keyName(SDLK_ESCAPE), "Escape");
  EXPECT_EQ(SdlInputSource::keyName(SDLK_F11), "F11");
  EXPECT_EQ(SdlInputSource::keyName(SDLK_LSHIFT), "Left Shift");

  source.handle(key(SDLK_w, true));
  source.handle(key(SDLK_w, true, true));  // auto-repeat
  source.handle(key(SDLK_h, true));
  frame();
  EXPECT_TRUE(input.keyHeld("W"));
  EXPECT_TRUE(input.keyPressedThisFrame("H"));
  EXPECT_FLOAT_EQ(input.axis("Vertical"), 0.3f);
  // Only H is bound to an action here: W moves an axis, and neither its press nor its repeat adds
  // an edge.
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0], (InputMapper::Edge{A::Horn, true}));
}

// The axis extremes map to exactly 1 and -1 in a single frame. The A button works the handbrake
// axis and raises no action, so Pause is the one edge seen. Removal must clear the axes and also
// send the release of a button still down, or Pause would stay pressed.
TEST_F(SdlInputSourceTest, AControllerDrivesAndLetsGoWhenUnplugged) {
  source.handle(padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
  source.handle(padAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768));
  source.handle(padButton(SDL_CONTROLLER_BUTTON_START, true));
  source.handle(padButton(SDL_CONTROLLER_BUTTON_A, true));
  frame();
  EXPECT_FLOAT_EQ(input.axis("Vertical"), 1);
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), -1);
  EXPECT_GT(input.axis("Handbrake"), 0);
  EXPECT_EQ(actions, (std::vector<InputMapper::Edge>{{A::Pause, true}}));
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 42;  // not one it opened: still lets go
  source.handle(removed);
  frame();
  EXPECT_FLOAT_EQ(input.axis("Vertical"), 0);
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0);
  EXPECT_EQ(actions.back(), (InputMapper::Edge{A::Pause, false}));
}

// A controller plugged in while the game runs is opened and drives: right trigger throttle, left
// stick steering; unplugged mid-drive, it is closed and lets go; plugged in again, it drives again.
TEST_F(SdlInputSourceTest, AVirtualControllerPluggedInAndOutWhileRunning) {
  // Polling also pumps SDL's queue, which is when changes to the virtual pad turn into events;
  // without it the source would hear nothing of them.
  const auto pump = [this] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) source.handle(e);
  };
  // Drains whatever was queued before the test, so the count below starts from no controllers.
  pump();
  ASSERT_EQ(source.padCount(), 0u);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first plug" : "plugged again");
    VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    pump();
    ASSERT_EQ(source.padCount(), 1u) << "the device event opened it";
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
    // About 0.61 of the full travel to the left (20000 / 32768), hence the loose bound of -0.5
    // below.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -20000);
    pump();
    frame();
    EXPECT_NEAR(input.axis("Vertical"), 1, 0.01f);
    EXPECT_LT(input.axis("Horizontal"), -0.5f);
    // The removal has to be pumped to the source before the frame that checks the axes. The pad's
    // destructor then finds it already unplugged and does nothing.
    pad.unplug();
    pump();
    frame();
    EXPECT_EQ(source.padCount(), 0u);
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 0) << "nothing stays held";
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0);
  }
}

TEST_F(SdlInputSourceTest, FingersAndTheMouseWorkTheOnScreenControls) {
  const auto& l = source.mapper().touch().layout();
  const Vec2 pedal = (l.throttle.min + l.throttle.max) * 0.5f;
  // A finger on the throttle (touch positions are shares of the window).
  source.handle(finger(SDL_FINGERDOWN, 7, pedal.x / 1920, pedal.y / 1080));
  // SDL's mouse copy of a touch is not a second finger.
  source.handle(mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(l.wheel.centre.x),
                      static_cast<int>(l.wheel.centre.y), SDL_TOUCH_MOUSEID));
  // Had the copied mouse press counted, the wheel would be held and there would be two touches.
  frame();
  EXPECT_FLOAT_EQ(input.axis("Vertical"), 0.3f);
  EXPECT_FALSE(source.mapper().touch().wheelHeld());
  ASSERT_EQ(input.touches().size(), 1u);
  EXPECT_EQ(input.touches()[0].id, 7);
  // The mouse as a finger turns the wheel: down at its top, dragged to its right side.
  const Vec2 c = l.wheel.centre;
  // Half the radius keeps the grab well inside the wheel. From (c.x, c.y - r) to (c.x + r, c.y) is
  // a quarter turn clockwise, the 90 degrees expected below; the tolerance covers the positions
  // cut to whole pixels.
  const float r = l.wheel.radius / 2;
  source.handle(mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(c.x), static_cast<int>(c.y - r)));
  source.handle(mouse(SDL_MOUSEMOTION, static_cast<int>(c.x + r), static_cast<int>(c.y)));
  frame();
  EXPECT_NEAR(input.axis("Horizontal"), 90 / TouchControls::kWheelLockDegrees, 0.01);
  EXPECT_TRUE(input.pointerPressedThisFrame());
  EXPECT_FLOAT_EQ(input.axis("Mouse X"), 10 * SdlInputSource::kMouseXPerPixel);
  source.handle(finger(SDL_FINGERUP, 7, pedal.x / 1920, pedal.y / 1080));
  source.handle(mouse(SDL_MOUSEBUTTONUP, static_cast<int>(c.x + r), static_cast<int>(c.y)));
  frame();
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0);
  EXPECT_FALSE(input.pointerHeld());
}

// The window's points and the drawable's pixels differ by the screen's density: the controls are
// laid out in pixels, the mouse comes in points and touches as shares of the window, and each
// lands on the control drawn under it. A finger on an action button raises its action.
TEST_F(SdlInputSourceTest, MouseAndTouchPositionsBecomeDrawablePixelsAtEveryDensity) {
  struct Row {
    int pointsW, pointsH, pixelsW, pixelsH;
    const char* what;
  };
  const Row rows[] = {
      {1280, 720, 1280, 720, "density 1"},
      {1280, 720, 2560, 1440, "density 2"},
      {1280, 720, 1920, 1080, "density 1.5"},
      {800, 600, 1600, 1200, "4:3 at density 2"},
  };
  for (const Row& r : rows) {
    // A new source for each row, so no held control or half-risen axis carries over from the last.
    SdlInputSource s;
    std::vector<InputMapper::Edge> seen;
    s.setHooks({[] { return true; }, [] { return true; },
                [&seen](InputAction a, bool down) {
                  seen.push_back({a, down});
                }});
    s.setWindowSize(r.pointsW, r.pointsH, r.pixelsW, r.pixelsH);
    const TouchControls& t = s.mapper().touch();
    ASSERT_FLOAT_EQ(t.screenWidth(), static_cast<float>(r.pixelsW)) << r.what;
    ASSERT_FLOAT_EQ(t.screenHeight(), static_cast<float>(r.pixelsH)) << r.what;
    // Each row scales both sides alike (1280x720 to 1920x1080 is 1.5 on each), so the widths alone
    // give the density.
    const float density = static_cast<float>(r.pixelsW) / static_cast<float>(r.pointsW);
    const Vec2 pedal = t.layout().throttle.centre();
    // The mouse at the pedal, in window points.
    s.handle(mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(pedal.x / density),
                   static_cast<int>(pedal.y / density)));
    Input in;
    s.poll(in, 0.1);
    EXPECT_FLOAT_EQ(in.axis("Vertical"), 0.3f) << r.what << ": the mouse on the pedal";
    // Casting to int drops less than one point, which is less than `density` pixels: at density 2
    // the pointer may land up to 2 pixels short.
    EXPECT_NEAR(in.pointerPosition().x, pedal.x, density) << r.what;
    EXPECT_NEAR(in.pointerPosition().y, pedal.y, density) << r.what;
    s.handle(mouse(SDL_MOUSEBUTTONUP, static_cast<int>(pedal.x / density),
                   static_cast<int>(pedal.y / density)));
    // A finger on the right indicator's button, as a share of the window.
    const Vec2 b = t.layout().buttons[2].rect.centre();
    // The test picks the button by its index, so a reordered layout stops here rather than failing
    // on the wrong action.
    ASSERT_EQ(t.layout().buttons[2].action, A::IndicatorRight);
    s.handle(finger(SDL_FINGERDOWN, 3, b.x / static_cast<float>(r.pixelsW),
                    b.y / static_cast<float>(r.pixelsH)));
    Input in2;
    s.poll(in2, 0.1);
    // Exactly one edge: the mouse on the pedal earlier raised no action.
    EXPECT_EQ(seen, (std::vector<InputMapper::Edge>{{A::IndicatorRight, true}})) << r.what;
    ASSERT_FALSE(in2.touches().empty());
    EXPECT_EQ(in2.touches().back().id, 3);
    EXPECT_NEAR(in2.touches().back().position.x, b.x, 0.5f) << r.what;
    EXPECT_NEAR(in2.touches().back().position.y, b.y, 0.5f) << r.what;
  }
}

// Press and release both arrive before the first poll. Keeping only the latest state would lose
// the click, so the press must show in the first frame and the pointer be up by the second.
TEST_F(SdlInputSourceTest, AClickShorterThanAFrameStillPressesAndReleases) {
  source.handle(mouse(SDL_MOUSEBUTTONDOWN, 960, 100));
  source.handle(mouse(SDL_MOUSEBUTTONUP, 960, 100));
  frame();
  EXPECT_TRUE(input.pointerPressedThisFrame());
  input.beginFrame();
  frame();
  EXPECT_FALSE(input.pointerHeld());
}

TEST_F(SdlInputSourceTest, LosingFocusLetsEverythingGoAndSaysSo) {
  source.handle(key(SDLK_w, true));
  source.handle(key(SDLK_h, true));
  frame();
  // The second frame brings the throttle to 0.6, which leaves it something to fall from.
  frame();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  source.handle(e);
  // The hook is called from handle() itself, before any poll.
  EXPECT_EQ(focusLost, 1);
  frame();
  // From 0.6 down by 0.3 in 0.1 s. A key still held would give 0.9, and an axis cut off at once
  // would give 0.
  EXPECT_FLOAT_EQ(input.axis("Vertical"), 0.3f);  // letting go at its rate
  EXPECT_EQ(actions.back(), (InputMapper::Edge{A::Horn, false}));
  // A menu: the drive's keys do nothing there.
  driving = false;
  // From 0.3, a press that counted would raise the axis to 0.6; ignored, it leaves the axis at 0
  // after this frame.
  source.handle(key(SDLK_w, true));
  frame();
  EXPECT_FLOAT_EQ(input.axis("Vertical"), 0);
}

}  // namespace
}  // namespace nh
