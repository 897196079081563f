// The layout of the game's own scenes: every screen readable and tidy at every window shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "app/Console.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelection.h"
#include "frontend/LevelSelectionM3.h"
#include "frontend/LevelSelection_Parking.h"
#include "frontend/MainMenu.h"
#include "frontend/SettingsScreen.h"
#include "parking/GameManagerParking.h"
#include "platform/components/Button.h"
#include "platform/components/SpriteRenderer.h"
#include "platform/components/Text.h"
#include "platform/kits/SimulatedAdNetwork.h"
#include "platform/kits/TouchControls.h"
#include "platform/kits/VehicleController.h"
#include "platform/kits/VehicleKit.h"
#include "platform/services/PlayerSettings.h"
#include "platform/ui/PortraitLayout.h"
#include "platform/ui/UiSystem.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

// 4:3 at two sizes, 16:9 at two, 21:9; a phone (412 x 915 points, 1071 x 2379 pixels at 2.6 to
// the point) on its side and upright; 9:16 upright and a tablet upright (3:4).
struct Window {
  int width, height;
};
constexpr Window kWindows[] = {{1024, 768},  {1440, 1080}, {1280, 720},  {1920, 1080},
                               {2520, 1080}, {915, 412},   {2379, 1071}, {412, 915},
                               {1071, 2379}, {720, 1280},  {768, 1024}};

constexpr float kMinFontSize = 30;  // reference pixels: 20 window pixels at 720 rows

class UiScenesTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_EQ(font.load(UiFont::defaultPath(NH_SOURCE_DIR "/assets")), "");
  }

  static bool draws(const UiElement& e) {
    const auto* text = e.object->get<Text>();
    return (text && text->text.find_first_not_of(' ') != std::string::npos) ||
           e.object->get<Button>() || e.object->get<SpriteRenderer>() ||
           e.layout->icon != UiIcon::None || e.layout->widget != UiWidget::None ||
           e.layout->color.a > 0;
  }

  // Whether a text fits its element at this window size without cutting a word.
  std::string textFault(const UiElement& e, float scale) {
    const auto* text = e.object->get<Text>();
    if (!text || e.layout->widget != UiWidget::None) return {};
    if (text->text.find_first_not_of(' ') == std::string::npos) return {};
    // A chosen option's words come after a check mark.
    const std::string mark = e.layout->shownChosen(engine->prefs()) ? "\u2713 " : "";
    const std::string shown = mark + e.layout->prefix + text->text + e.layout->suffix;
    const int px = static_cast<int>(std::lround(e.fontPx * scale));
    const float pad = 0.25f * static_cast<float>(px);
    const float icon = e.layout->icon == UiIcon::None ? 0 : 1.3f * static_cast<float>(px);
    const float width = e.rect.w - 2 * pad - icon;
    const auto lines = font.wrap(shown, px, width);
    std::string joined;
    for (const auto& l : lines) {
      if (!joined.empty()) joined += shown[joined.size()] == '\n' ? "\n" : " ";
      joined += l;
    }
    if (joined != shown) return "a word of \"" + shown + "\" does not fit on a line";
    if (static_cast<float>(lines.size()) * font.lineHeight(px) > e.rect.h + 1) {
      return "\"" + shown + "\" needs " + std::to_string(lines.size()) + " lines, more than fit";
    }
    return {};
  }

  // Shares area beyond the float error of a scale: elements whose edges meet in reference pixels
  // only touch at any window size.
  static bool overlap(const UiRect& a, const UiRect& b) {
    constexpr float kError = 0.01f;  // window pixels
    return std::min(a.right(), b.right()) - std::max(a.x, b.x) > kError &&
           std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y) > kError;
  }

  // Every element inside the window, texts that fit, and no two elements of one layer (between
  // two modal panels) overlapping unless one holds the other.
  void checkScreen(const std::string& state) {
    for (const auto& w : kWindows) {
      const UiScreen s(*engine, w.width, w.height);
      const UiRect window{0, 0, static_cast<float>(w.width), static_cast<float>(w.height)};
      const std::string where = scene() + " " + state + " at " + std::to_string(w.width) + "x" +
                                std::to_string(w.height) + ": ";
      std::vector<int> layer(s.elements().size());
      int current = -1;
      for (std::size_t i = 0; i < s.elements().size(); ++i) {
        const UiElement& e = s.elements()[i];
        if (e.layout->modal) current = static_cast<int>(i);
        layer[i] = current;
        EXPECT_TRUE(e.rect.within(window)) << where << e.object->path() << " leaves the window";
        const std::string fault = textFault(e, s.scale());
        EXPECT_EQ(fault, "") << where << e.object->path();
      }
      checkClearOfTouchControls(s, where);
      checkClearOfTopBanner(s, layer, where);
      for (std::size_t i = 0; i < s.elements().size(); ++i) {
        for (std::size_t j = i + 1; j < s.elements().size(); ++j) {
          const UiElement& a = s.elements()[i];
          const UiElement& b = s.elements()[j];
          if (layer[i] != layer[j] || !draws(a) || !draws(b)) continue;
          if (s.isAncestor(static_cast<int>(i), static_cast<int>(j))) continue;
          EXPECT_FALSE(overlap(a.rect, b.rect))
              << where << a.object->path() << " overlaps " << b.object->path();
        }
      }
    }
  }

  // From the loading screen on, the top banner ad runs across the window's top (50 dp of 1.5
  // reference pixels, scaled with the window): nothing of the screen's own beneath every modal
  // panel may lie under it, or the banner hides the title, the coins or the pause button.
  void checkClearOfTopBanner(const UiScreen& s, const std::vector<int>& layer,
                             const std::string& where) {
    if (scene() == "loadingscene1" || scene() == "loadingscene") return;  // before the banner
    const UiRect banner{0, 0, static_cast<float>(s.width()), 75 * s.scale()};
    for (std::size_t i = 0; i < s.elements().size(); ++i) {
      const UiElement& e = s.elements()[i];
      if (layer[i] >= 0 || !draws(e) || e.layout->modal) continue;
      EXPECT_FALSE(e.rect.overlaps(banner))
          << where << e.object->path() << " lies under the top banner";
    }
  }

  // While driving, the touch controls hold the bottom corners: nothing of the screen's own that
  // takes input or shows may lie under them, in either steering choice.
  void checkClearOfTouchControls(const UiScreen& s, const std::string& where) {
    const bool driving = std::ranges::any_of(s.elements(), [](const UiElement& e) {
      return e.live && e.layout->pause && UiScreen::usableButton(e);
    });
    if (!driving) return;
    TouchControls touch;
    touch.setScreenSize(static_cast<float>(s.width()), static_cast<float>(s.height()));
    const auto& l = touch.layout();
    const auto box = [](const TouchControls::Rect& r) {
      return UiRect{r.min.x, r.min.y, r.max.x - r.min.x, r.max.y - r.min.y};
    };
    std::vector<UiRect> held = {box(l.left), box(l.right), box(l.throttle), box(l.brake),
                                box(l.handbrake)};
    for (const auto& b : l.buttons) held.push_back(box(b.rect));
    for (const auto& e : s.elements()) {
      if (!e.live || !draws(e) || e.layout->modal) continue;
      for (const auto& r : held) {
        EXPECT_FALSE(e.rect.overlaps(r))
            << where << e.object->path() << " lies under a touch control";
      }
      // The wheel: the rectangle's nearest point to its centre is outside its circle.
      const float nx = std::clamp(l.wheel.centre.x, e.rect.x, e.rect.right());
      const float ny = std::clamp(l.wheel.centre.y, e.rect.y, e.rect.bottom());
      EXPECT_GE(std::hypot(nx - l.wheel.centre.x, ny - l.wheel.centre.y), l.wheel.radius)
          << where << e.object->path() << " lies under the steering wheel";
    }
  }

  // Each modal panel of the scene, shown on its own over the screen as it is.
  void checkEveryModalPanel() {
    std::vector<SceneObject*> panels;
    engine->activeScene()->forEachObject([&](SceneObject& o) {
      if (auto* l = o.get<RectLayout>(); l && l->modal) panels.push_back(&o);
    });
    for (SceneObject* panel : panels) {
      std::vector<std::pair<SceneObject*, bool>> was;
      for (SceneObject* o = panel; o; o = o->parent()) was.emplace_back(o, o->activeSelf());
      for (auto& [o, active] : was) o->setActive(true);
      checkScreen("with " + panel->path());
      for (auto& [o, active] : was) o->setActive(active);
    }
  }

  void activate(std::initializer_list<const char*> paths) {
    for (const char* p : paths) at(p).setActive(true);
  }

  UiFont font;
};

TEST_F(UiScenesTest, EveryButtonAndScreenTextHasALayoutAndAReadableSize) {
  for (int index = 0; index < static_cast<int>(engine->scenes().buildList().size()); ++index) {
    ASSERT_TRUE(engine->loadSceneNow(index)) << errorsText();
    engine->activeScene()->forEachObject([&](SceneObject& o) {
      const bool onScreen = o.path().rfind("/Canvas", 0) == 0;
      const bool needs =
          o.get<Button>() || (onScreen && (o.get<Text>() || o.get<SpriteRenderer>()));
      const auto* layout = o.get<RectLayout>();
      if (needs) {
        EXPECT_NE(layout, nullptr) << scene() << ": " << o.path() << " has no layout";
      }
      if (layout && o.get<Text>()) {
        EXPECT_GE(layout->fontSize.px, kMinFontSize) << scene() << ": " << o.path();
      }
      // A button says what it does, in words or with its icon.
      if (o.get<Button>()) {
        const auto* text = o.get<Text>();
        EXPECT_TRUE((text && !text->text.empty()) || (layout && layout->icon != UiIcon::None))
            << scene() << ": " << o.path() << " has no label";
      }
    });
  }
}

TEST_F(UiScenesTest, FrontEndScreensFitEveryWindowShape) {
  struct State {
    const char* scene;
    const char* label;
    std::function<void()> setUp;  // after the scene has started
  };
  const State states[] = {
      {"loadingscene1", "at start", {}},
      {"loadingscene", "at start", {}},
      {"MainMenu", "at start", {}},
      {"MainMenu", "settings", [this] { behaviour<MainMenu>()->Settings(); }},
      {"MainMenu", "settings, the other choices",
       [this] {
         behaviour<MainMenu>()->Settings();
         prefs().setInt(keys::Music, keys::kMusicOff);
         prefs().setInt(keys::MyControl, 1);
       }},
      // Every option of the settings screen's rows marked, as each is when chosen.
      {"MainMenu", "more settings, every option marked",
       [this] {
         behaviour<MainMenu>()->Settings();
         behaviour<SettingsScreen>()->Open();
         engine->activeScene()->forEachObject([](SceneObject& o) {
           const std::string& n = o.name();
           const bool option =
               n.starts_with("Quality") || n.starts_with("Window") || n.starts_with("Vsync");
           if (o.path().rfind("/Canvas/SettingsScreen/", 0) == 0 && option && o.get<Button>()) {
             o.get<RectLayout>()->chosen = true;
           }
         });
       }},
      {"MainMenu", "key bindings with long ones",
       [this] {
         behaviour<SettingsScreen>()->Open();
         behaviour<SettingsScreen>()->OpenKeys();
         for (int i = 0; i < kInputActionCount; ++i) {
           // The keys' column holds two of the longest names SDL gives.
           engine->settings().values().keys.setKeys(static_cast<InputAction>(i),
                                                    {"Left Shift", "Keypad Enter"});
         }
         behaviour<SettingsScreen>()->frame();
       }},
      {"Modes_Selection", "at start", {}},
      {"Level_Selection", "some levels open",
       [this] {
         for (const char* p : {"/Canvas/LevelPanel/Level2/Lock", "/Canvas/LevelPanel/Level7/Lock"})
           at(p).setActive(false);
       }},
      {"Level_Selection School", "at start", {}},
      {"Level_Selection_Parking", "at start", {}},
      {"Garage", "an owned truck", {}},
      {"Garage", "a truck for sale", [this] { behaviour<Garage>()->Next(); }},
      {"Garage", "the dearest truck", [this] { behaviour<Garage>()->Prevoius(); }},
  };
  for (const auto& st : states) {
    load(st.scene);
    advance(0.5);
    if (st.setUp) st.setUp();
    checkScreen(st.label);
    checkEveryModalPanel();
  }
}

TEST_F(UiScenesTest, DrivingScreensFitEveryWindowShapeWithEveryNoticeShowing) {
  prefs().setInt("Modes", 1);
  load("scene_night");
  advance(0.5);
  at("/Canvas/Panels/Loading").setActive(false);  // the level is set up
  // The controls, the HUD and every notice a city or off-road drive shows, all at once.
  activate({"/Canvas/DrivingControls", "/Canvas/SpeedLimitWarning", "/Canvas/RightIndicatorHint",
            "/Canvas/WrongLaneWarning", "/Canvas/RewardSign", "/Canvas/PenaltySign",
            "/Canvas/OffroadNextStageNotice", "/Canvas/DeliveryCompleteImage"});
  checkScreen("driving");
  for (const char* p : {"/Canvas/RightIndicatorHint", "/Canvas/OffroadNextStageNotice",
                        "/Canvas/DeliveryCompleteImage"}) {
    at(p).setActive(false);
  }
  // A lesson: its instructions before the controls come, then the engine start with them.
  at("/Canvas/DrivingControls").setActive(false);
  activate({"/Canvas/Instructions/Lesson1Instructions"});
  checkScreen("a lesson's instructions");
  at("/Canvas/Instructions/Lesson1Instructions").setActive(false);
  // The engine start before the controls (its press hides it), then the drive with a hint.
  activate({"/Canvas/EngineStartButton"});
  checkScreen("a lesson's engine start");
  at("/Canvas/EngineStartButton").setActive(false);
  activate({"/Canvas/DrivingControls", "/Canvas/LeftIndicatorHint"});
  checkScreen("a lesson");
  checkEveryModalPanel();

  load("scenenightParking");
  advance(0.5);
  at("/Canvas/Loading").setActive(false);  // the level is set up
  activate({"/Canvas/ParkingUI", "/Canvas/FinishPanel"});
  checkScreen("parking");
  at("/Canvas/FinishPanel").setActive(false);
  activate({"/Canvas/FailurePicture"});
  checkScreen("a failed parking");
  at("/Canvas/FailurePicture").setActive(false);  // gone before the failed panel shows
  checkEveryModalPanel();
}

// Every panel state of every scene, drawn as the window draws it: the topmost panel is opaque,
// nothing beneath it lies half out beside it (drawn where the panel is and around it), and
// nothing outside it is drawn over it.
TEST_F(UiScenesTest, APanelThatShowsIsOnTopOfEverythingUnderIt) {
  const std::vector<const char*> drive = {"/Canvas/DrivingControls",
                                          "/Canvas/SpeedLimitWarning",
                                          "/Canvas/LeftIndicatorHint",
                                          "/Canvas/WrongLaneWarning",
                                          "/Canvas/RewardSign",
                                          "/Canvas/PenaltySign",
                                          "/Canvas/DeliveryCompleteImage",
                                          "/Canvas/OffroadNextStageNotice"};
  const std::vector<const char*> lesson = {"/Canvas/DrivingControls", "/Canvas/LeftIndicatorHint",
                                           "/Canvas/RewardSign"};
  const std::vector<const char*> park = {"/Canvas/ParkingUI"};
  struct State {
    const char* scene;
    std::vector<const char*> under;   // shown beneath the panels
    std::vector<const char*> panels;  // shown, the last one on top
    const char* comment;
  };
  const State states[] = {
      {"MainMenu", {}, {"/Canvas/ExitPanel"}, "the exit question over the main panel and top bar"},
      {"MainMenu", {}, {"/Canvas/GarageWaitPanel"}, "the garage is late"},
      {"MainMenu", {}, {"/Canvas/PlayLoadingPanel"}, "play pressed"},
      {"Modes_Selection", {}, {"/Canvas/Loading"}, "a mode chosen"},
      {"Level_Selection", {}, {"/Canvas/LoadingPanel"}, "a city level chosen"},
      {"Level_Selection School", {}, {"/Canvas/LoadingPanel"}, "a lesson chosen"},
      {"Level_Selection_Parking", {}, {"/Canvas/LoadingPanel"}, "a parking level chosen"},
      {"Garage", {}, {"/Canvas/NoCash"}, "too dear"},
      {"Garage", {}, {"/Canvas/Bought"}, "bought"},
      {"scene_night", drive, {"/Canvas/Panels/Pause"}, "paused with every notice up"},
      {"scene_night",
       drive,
       {"/Canvas/Panels/Pause", "/Canvas/Panels/WaitOverlay"},
       "the pause's wait, or a replay from it, over the pause panel"},
      {"scene_night", drive, {"/Canvas/Panels/LevelComplete"}, "a city level won"},
      {"scene_night", drive, {"/Canvas/Panels/LevelFailed"}, "a fail volume"},
      {"scene_night",
       drive,
       {"/Canvas/Panels/LevelFailed", "/Canvas/Panels/WaitOverlay"},
       "replay from the failed panel: its wait over it"},
      {"scene_night",
       lesson,
       {"/Canvas/Panels/LessonComplete", "/Canvas/Panels/WaitOverlay"},
       "home from the lesson-complete panel: its wait over it"},
      {"scene_night",
       drive,
       {"/Canvas/Panels/WaitOverlay", "/Canvas/Panels/Loading"},
       "a city level's start with its interstitial wait"},
      {"scene_night", drive, {"/Canvas/Panels/Loading"}, "a city level's loading"},
      {"scene_night", drive, {"/Canvas/Panels/TransitionOverlay"}, "a camera cut"},
      {"scene_night", lesson, {"/Canvas/Panels/LevelFailed"}, "a lesson failed at its start"},
      {"scene_night", lesson, {"/Canvas/Panels/LessonComplete"}, "a lesson won"},
      {"scene_night",
       {"/Level1/IntroOverlay"},
       {"/Canvas/Panels/TransitionOverlay"},
       "the first level's intro skipped"},
      {"scenenightParking",
       {"/Canvas/ParkingUI", "/Canvas/FinishPanel"},
       {"/Canvas/LevelComplete"},
       "parked, then the complete panel"},
      {"scenenightParking", park, {"/Canvas/LevelFailed"}, "a parking level failed"},
      {"scenenightParking", park, {"/Canvas/Pause"}, "parking paused"},
      {"scenenightParking", park, {"/Canvas/Pause", "/Canvas/Wait"}, "the parking pause's wait"},
      {"scenenightParking", park, {"/Canvas/Loading"}, "a parking level's loading"},
  };
  const auto show = [this](const char* path) {
    for (SceneObject* o = &at(path); o; o = o->parent()) o->setActive(true);
  };
  const auto inside = [](const SceneObject* o, const SceneObject* panel) {
    for (; o; o = o->parent()) {
      if (o == panel) return true;
    }
    return false;
  };
  for (const auto& st : states) {
    load(st.scene);
    advance(0.5);
    // Only what the row names shows: the scene's own start may have shown a panel.
    engine->activeScene()->forEachObject([](SceneObject& o) {
      if (auto* l = o.get<RectLayout>(); l && l->modal) o.setActive(false);
    });
    for (const char* p : st.under) show(p);
    for (const char* p : st.panels) show(p);
    const SceneObject* top = &at(st.panels.back());
    for (const auto& w : kWindows) {
      UiSystem ui(*engine);
      ASSERT_EQ(ui.loadFont(UiFont::defaultPath(NH_SOURCE_DIR "/assets")), "");
      const UiDrawList& list = ui.build(w.width, w.height);
      const std::string where = std::string(st.scene) + ", " + st.comment + " at " +
                                std::to_string(w.width) + "x" + std::to_string(w.height) + ": ";
      const auto& drawn = ui.drawnElements();
      const auto panel =
          std::ranges::find_if(drawn, [&](const auto& d) { return d.object == top; });
      ASSERT_NE(panel, drawn.end()) << where << "the panel is not drawn";
      // Its quads: the dim over the window, then its fill.
      ASSERT_GE(panel->endQuad - panel->firstQuad, 2u) << where;
      const UiQuad& fill = list.quads[panel->firstQuad + 1];
      EXPECT_EQ(fill.color.a, 1) << where << "the panel lets what is beneath show through";
      const UiRect r{fill.corners[0].x, fill.corners[0].y, fill.corners[2].x - fill.corners[0].x,
                     fill.corners[2].y - fill.corners[0].y};
      for (auto d = drawn.begin(); d != drawn.end(); ++d) {
        if (d > panel) {
          EXPECT_TRUE(inside(d->object, top))
              << where << d->object->path() << " is drawn over the panel";
          continue;
        }
        if (d == panel || inside(top, d->object)) continue;  // the panel and what holds it
        for (std::size_t q = d->firstQuad; q < d->endQuad; ++q) {
          const UiQuad& quad = list.quads[q];
          const UiRect b{quad.corners[0].x, quad.corners[0].y,
                         quad.corners[2].x - quad.corners[0].x,
                         quad.corners[2].y - quad.corners[0].y};
          EXPECT_TRUE(!b.overlaps(r) || r.within(b))
              << where << d->object->path() << " is drawn where the panel lies";
        }
      }
    }
  }
}

// Every wait of more than half a second that a player meets shows motion: 0.6 s into it a
// spinner is drawn, not hidden beneath a panel, and it has turned a quarter of a second later.
TEST_F(UiScenesTest, EveryWaitShowsASpinnerThatTurns) {
  struct Wait {
    const char* scene;
    std::function<void(UiSystem&)> start;  // after the scene's first half second; none: at load
    const char* comment;
  };
  const auto tap = [this](UiSystem& ui, const char* path) {
    const UiScreen s = ui.screen();
    const UiElement* e = s.find(&at(path));
    ASSERT_NE(e, nullptr) << path;
    ui.pointerDown(e->rect.x + e->rect.w / 2, e->rect.y + e->rect.h / 2);
    ui.pointerUp(e->rect.x + e->rect.w / 2, e->rect.y + e->rect.h / 2);
  };
  const auto tapper = [&](const char* path) {
    return [&tap, path](UiSystem& ui) { tap(ui, path); };
  };
  const auto city = [this] {
    prefs().setInt("Modes", 1);
    LevelSelection::LevelNo = 1;
  };
  const auto driving = [this] {
    at("/Canvas/Panels/Loading").setActive(false);
    at("/Canvas/Panels/WaitOverlay").setActive(false);
    at("/Canvas/DrivingControls").setActive(true);
  };
  const Wait waits[] = {
      {"loadingscene1", {}, "the boot screen's 6 s"},
      {"loadingscene", {}, "the loading screen's 6 s"},
      {"MainMenu", tapper("/Canvas/MainPanel/OffroadMode"), "off-road comes 4 s after"},
      {"Modes_Selection", tapper("/Canvas/City"), "the city level selection after 3 s"},
      {"Modes_Selection", tapper("/Canvas/Offroad"), "the off-road mission after its wait"},
      {"Level_Selection", tapper("/Canvas/LevelPanel/Level1"), "the mission 6 s after"},
      {"Level_Selection_Parking", tapper("/Canvas/LevelPanel/Level1"), "the parking level"},
      {"scene_night", {}, "a city level's 8 s loading with its ad wait"},
      {"scene_night",
       [&](UiSystem& ui) {
         driving();
         tap(ui, "/Canvas/DrivingControls/PauseButton");
       },
       "the pause's 5 s wait"},
      {"scene_night",
       [&](UiSystem& ui) {
         driving();
         at("/Canvas/Panels/Pause").setActive(true);
         tap(ui, "/Canvas/Panels/Pause/ReplayButton");
       },
       "replay from the pause panel: 6 s"},
      {"scene_night",
       [&](UiSystem& ui) {
         at("/Canvas/Panels/LevelFailed").setActive(true);
         tap(ui, "/Canvas/Panels/LevelFailed/HomeButton");
       },
       "home from the failed panel: 4 s"},
      {"scene_night", [&](UiSystem&) { at("/Canvas/Panels/TransitionOverlay").setActive(true); },
       "a camera cut's overlay"},
      {"scenenightParking", {}, "a parking level's 7 s loading"},
      {"scenenightParking",
       [&](UiSystem& ui) {
         advance(7);
         tap(ui, "/Canvas/ParkingUI/Pause");
       },
       "the parking pause's 6 s wait"},
      {"scenenightParking",
       [&](UiSystem&) {
         advance(7);
         behaviour<GameManagerParking>()->GameFail();
       },
       "6 s before the failed panel"},
  };
  for (const auto& w : waits) {
    SCOPED_TRACE(std::string(w.scene) + ": " + w.comment);
    if (std::string_view(w.scene) == "scene_night") city();
    load(w.scene);
    UiSystem ui(*engine);
    ui.followFrames();
    ASSERT_EQ(ui.loadFont(UiFont::defaultPath(NH_SOURCE_DIR "/assets")), "");
    ui.resize(1280, 720);
    if (w.start) {
      advance(0.5);
      w.start(ui);
    }
    advance(0.6);
    const auto spinnerQuads = [&]() -> std::vector<UiQuad> {
      const UiDrawList& list = ui.build(1280, 720);
      for (const auto& d : ui.drawnElements()) {
        const auto* l = d.object->get<RectLayout>();
        if (l && l->widget == UiWidget::Spinner) {
          return {list.quads.begin() + static_cast<long>(d.firstQuad),
                  list.quads.begin() + static_cast<long>(d.endQuad)};
        }
      }
      return {};
    };
    const auto before = spinnerQuads();
    ASSERT_FALSE(before.empty()) << "no spinner is drawn";
    advance(0.25);
    const auto after = spinnerQuads();
    ASSERT_EQ(after.size(), before.size());
    bool moved = false;
    for (std::size_t i = 0; i < after.size(); ++i) moved |= after[i].color.a != before[i].color.a;
    EXPECT_TRUE(moved) << "the spinner stands still";
  }
}

// A click through the window shows on its button for a moment, however short the press: a sound
// setting, which changes nothing else on the screen, is drawn pressed just after the click and
// as it was half a second later.
TEST_F(UiScenesTest, AClickedButtonLooksPressedForAMoment) {
  load("MainMenu");
  behaviour<MainMenu>()->Settings();
  UiSystem ui(*engine);
  ui.followFrames();
  ASSERT_EQ(ui.loadFont(UiFont::defaultPath(NH_SOURCE_DIR "/assets")), "");
  const SceneObject* button = &at("/Canvas/SettingsPanel/Steering");
  const auto fill = [&] {
    const UiDrawList& list = ui.build(1280, 720);
    for (const auto& d : ui.drawnElements()) {
      if (d.object == button) return list.quads[d.firstQuad].color;
    }
    ADD_FAILURE() << "the button is not drawn";
    return UiColor{};
  };
  const UiColor normal = fill();
  const UiScreen s = ui.screen();
  const UiElement* e = s.find(button);
  ASSERT_NE(e, nullptr);
  ui.pointerDown(e->rect.x + 5, e->rect.y + 5);
  ui.pointerUp(e->rect.x + 5, e->rect.y + 5);
  ui.pointerMoved(0, 0);  // the pointer goes: no hover look either
  advance(0.1);
  const UiColor pressed = fill();
  EXPECT_LT(pressed.r + pressed.g + pressed.b, normal.r + normal.g + normal.b)
      << "not drawn pressed after the click";
  advance(0.5);
  EXPECT_EQ(fill(), normal);
}

TEST_F(UiScenesTest, ALevelButtonTappedInTheWindowChoosesItsLevelAndTheLoadingPanelTakesOver) {
  load("Level_Selection");
  UiSystem ui(*engine);
  ui.resize(1280, 720);
  const auto tap = [&](const char* path) {
    const UiScreen s = ui.screen();
    const UiElement* e = s.find(&at(path));
    ASSERT_NE(e, nullptr) << path;
    ui.pointerDown(e->rect.x + e->rect.w / 2, e->rect.y + e->rect.h / 2);
    ui.pointerUp(e->rect.x + e->rect.w / 2, e->rect.y + e->rect.h / 2);
  };
  tap("/Canvas/LevelPanel/Level2");  // locked: nothing happens
  EXPECT_TRUE(active("/Canvas/LevelPanel"));
  tap("/Canvas/LevelPanel/Level1");
  EXPECT_EQ(LevelSelection::LevelNo, 0);
  EXPECT_TRUE(active("/Canvas/LoadingPanel"));
  // While the scene change is pending, nothing beneath the loading panel can be used.
  ui.navigate(UiNav::Back);
  ui.navigate(UiNav::Down);
  ui.navigate(UiNav::Accept);
  EXPECT_EQ(scene(), "Level_Selection");
  EXPECT_EQ(ui.screen().selectable().size(), 0u);
  advance(6.1);
  EXPECT_EQ(scene(), "scene_night");
}

TEST_F(UiScenesTest, EscapeOnTheMenusGoesBackAndTheDrivingPauseTakesFocusLoss) {
  load("MainMenu");
  UiSystem ui(*engine);
  ui.resize(1920, 1080);
  ui.navigate(UiNav::Back);  // the main menu's back is its exit question
  EXPECT_TRUE(active("/Canvas/ExitPanel"));
  ui.navigate(UiNav::Back);  // and the question's back is "No"
  EXPECT_FALSE(active("/Canvas/ExitPanel"));
  EXPECT_FALSE(ui.focusLost());  // nothing to pause on a menu

  prefs().setInt("Modes", 1);
  load("scene_night");
  UiSystem drive(*engine);
  EXPECT_FALSE(drive.focusLost());  // the loading panel covers the controls until the level is set
  at("/Canvas/Panels/Loading").setActive(false);
  at("/Canvas/DrivingControls").setActive(true);
  EXPECT_TRUE(drive.focusLost());
  EXPECT_TRUE(active("/Canvas/Panels/Pause"));
  drive.navigate(UiNav::Back);  // the wait overlay over the pause panel takes it
  EXPECT_TRUE(active("/Canvas/Panels/Pause"));
  advance(5.1);                 // the overlay goes when the pause's ad wait is over
  drive.navigate(UiNav::Back);  // and Escape on the pause panel resumes
  EXPECT_FALSE(active("/Canvas/Panels/Pause"));
}

// In the garage the first key focuses the truck's own action (select an owned truck, buy one for
// sale), not the "<" that comes first in the scene.
TEST_F(UiScenesTest, TheGaragesFirstFocusIsSelectOrBuy) {
  for (const bool forSale : {false, true}) {
    load("Garage");
    if (forSale) behaviour<Garage>()->Next();
    UiSystem ui(*engine);
    ui.resize(1280, 720);
    ui.navigate(UiNav::Right);
    ASSERT_NE(ui.focused(), nullptr);
    EXPECT_EQ(ui.focused()->path(), forSale ? "/Canvas/Buy" : "/Canvas/Select");
  }
}

// The mission's level number reads as the player's mode names it: a city level, a lesson; on the
// HUD and on the loading panel alike.
TEST_F(UiScenesTest, TheMissionsNumberReadsLevelInTheCityAndLessonAtSchool) {
  for (const auto& [mode, word] :
       {std::pair{keys::kModeCity, "Level 1"}, std::pair{keys::kModeSchool, "Lesson 1"}}) {
    prefs().setInt(keys::Modes, mode);
    load("scene_night");
    advance(0.1);
    for (const char* path :
         {"/Canvas/DrivingControls/LevelNumber", "/Canvas/Panels/Loading/LevelNumber"}) {
      const SceneObject& o = at(path);
      EXPECT_EQ(o.get<RectLayout>()->shownPrefix(prefs()) + o.get<Text>()->text, word) << path;
    }
  }
}

// The parking finish notice stays up once the level completes: the complete panel is drawn over
// it, not the notice over the panel's title.
TEST_F(UiScenesTest, TheParkingCompletePanelCoversTheFinishNotice) {
  load("scenenightParking");
  at("/Canvas/FinishPanel").setActive(true);
  at("/Canvas/LevelComplete").setActive(true);
  const UiScreen s(*engine, 1280, 720);
  int notice = -1, panel = -1;
  for (int i = 0; i < static_cast<int>(s.elements().size()); ++i) {
    const std::string path = s.elements()[i].object->path();
    if (path == "/Canvas/FinishPanel/Label") notice = i;
    if (path == "/Canvas/LevelComplete") panel = i;
  }
  ASSERT_GE(notice, 0);
  ASSERT_GE(panel, 0);
  EXPECT_LT(notice, panel) << "drawn in this order: the later one on top";
}

// A cutscene is marked as one in the window, and the game's own switches stay as they are: the
// turn lesson's 23 s overhead shot letterboxes the view and hides the HUD (speed, lamps, level,
// music, horn) while the driving controls stay on and the pause stays at hand; after it the HUD
// is back and the bars are gone. A city intro likewise, its skip button over the bars.
TEST_F(UiScenesTest, ACutsceneIsLetterboxedWithTheHudHidden) {
  prefs().setInt(keys::Modes, keys::kModeSchool);
  LevelSelectionM3::LevelNo = 0;
  load("scene_night");
  advance(7.5);  // the lesson's instructions close, the engine start shows
  Console console(*engine, engine->adNetwork());
  std::ostringstream out;
  ASSERT_TRUE(console.execute("click /Canvas/EngineStartButton", out)) << out.str();
  EXPECT_FALSE(active("/Canvas/EngineStartButton")) << "its press hides it";
  advance(3.5);
  ASSERT_TRUE(active("/Canvas/DrivingControls"));
  UiSystem ui(*engine);
  ui.followFrames();
  ASSERT_EQ(ui.loadFont(UiFont::defaultPath(NH_SOURCE_DIR "/assets")), "");
  const char* hud[] = {"/Canvas/DrivingControls/Speedometer", "/Canvas/DrivingControls/LeftLamp",
                       "/Canvas/DrivingControls/LevelNumber", "/Canvas/DrivingControls/HornButton",
                       "/Canvas/DrivingControls/MusicOnButton"};
  const auto bars = [&] {
    const UiDrawList& list = ui.build(1280, 720);
    int n = 0;
    for (const UiQuad& q : list.quads) {
      const bool black = q.color == UiColor{0, 0, 0, 1} && q.texture == UiTexture::None;
      const bool across = q.corners[0].x == 0 && q.corners[1].x == 1280;
      const bool edge = q.corners[0].y == 0 || q.corners[2].y == 720;
      n += black && across && edge;
    }
    return n;
  };
  const auto shown = [&](const char* path) { return ui.screen().find(&at(path)) != nullptr; };
  EXPECT_EQ(bars(), 0);
  for (const char* p : hud) EXPECT_TRUE(shown(p)) << p;

  ASSERT_TRUE(console.execute("enter /School/Lesson1/TurnCutscene", out)) << out.str();
  advance(1);
  EXPECT_EQ(bars(), 2) << "the letterbox";
  for (const char* p : hud) EXPECT_FALSE(shown(p)) << p << " shows in the cutscene";
  EXPECT_TRUE(shown("/Canvas/DrivingControls/PauseButton"));
  EXPECT_TRUE(active("/Canvas/DrivingControls")) << "the game's own switch is left as it was";
  advance(23);
  EXPECT_EQ(bars(), 0);
  for (const char* p : hud) EXPECT_TRUE(shown(p)) << p << " after the cutscene";

  prefs().setInt(keys::Modes, keys::kModeCity);
  LevelSelection::LevelNo = 0;
  load("scene_night");
  UiSystem intro(*engine);
  ASSERT_EQ(intro.loadFont(UiFont::defaultPath(NH_SOURCE_DIR "/assets")), "");
  advance(10);  // the showroom intro runs
  const UiDrawList& list = intro.build(1280, 720);
  ASSERT_GE(list.quads.size(), 2u);
  EXPECT_EQ(list.quads[0].color, (UiColor{0, 0, 0, 1})) << "the letterbox comes first";
  const UiScreen s = intro.screen();
  const UiElement* skip = s.find(&at("/Level1/IntroOverlay/SkipButton"));
  ASSERT_NE(skip, nullptr);
  EXPECT_TRUE(skip->live && !skip->hidden);
}

// The speedometer reads the speed as a figure and marks reversing with R; a truck that stands or
// drives ahead shows none.
TEST_F(UiScenesTest, TheSpeedometerMarksReversingWithR) {
  load("scenenightParking");
  advance(0.5);
  VehicleController* truck = engine->vehicles().current();
  ASSERT_NE(truck, nullptr);
  UiSystem ui(*engine);
  struct Case {
    float forward;  // m/s along the nose
    float kmh;
    const char* shown;
  };
  const Case cases[] = {
      {-2, 7, "R  7 km/h"},  // backing into a bay
      {2, 7, "7 km/h"},      // ahead
      {0, 0, "0 km/h"},      // standing
      {-0.1f, 0, "0 km/h"},  // settling on its springs, not reversing
  };
  for (const auto& c : cases) {
    truck->setTelemetry({c.forward, 4});
    truck->setSpeedOverride(c.kmh);
    EXPECT_EQ(ui.hud().speed, c.shown) << c.forward << " m/s";
  }
}

// The buttons over a drive read and look the same in the mission and the parking scene, wide
// and upright.
TEST_F(UiScenesTest, TheDrivingButtonsAreAlikeInEveryDrivingScene) {
  struct Pair {
    const char* mission;
    const char* parking;
  };
  const Pair pairs[] = {
      {"/Canvas/DrivingControls/PauseButton", "/Canvas/ParkingUI/Pause"},
      {"/Canvas/DrivingControls/MusicOnButton", "/Canvas/ParkingUI/MusicOn"},
      {"/Canvas/DrivingControls/MusicOffButton", "/Canvas/ParkingUI/MusicOff"},
      {"/Canvas/DrivingControls/HornButton", "/Canvas/ParkingUI/Horn"},
      {"/Canvas/DrivingControls/Speedometer", "/Canvas/ParkingUI/Speedometer"},
  };
  struct Look {
    std::string text;
    UiAnchor anchor;
    UiVec2 offset;
    UiSize size;
    Color color;
    UiFontSize fontSize;
    UiIcon icon;
    // Upright: where the PortraitLayout puts it (none: the wide place).
    bool upright = false;
    UiAnchor uprightAnchor;
    UiVec2 uprightOffset;
    UiSize uprightSize;
    float uprightFont = 0;
  };
  const auto looks = [&](const char* scene, auto path) {
    if (std::string_view(scene) == "scene_night") prefs().setInt(keys::Modes, keys::kModeCity);
    load(scene);
    std::vector<Look> out;
    for (const auto& p : pairs) {
      const SceneObject& o = at(path(p));
      const auto* text = o.get<Text>();
      const RectLayout& l = *o.get<RectLayout>();
      Look look{text ? text->text : "", l.anchor, l.offset, l.size, l.color, l.fontSize, l.icon};
      if (const auto* u = o.get<PortraitLayout>()) {
        look.upright = true;
        look.uprightAnchor = u->anchor;
        look.uprightOffset = u->offset;
        look.uprightSize = u->size;
        look.uprightFont = u->fontSize;
      }
      out.push_back(look);
    }
    return out;
  };
  const auto mission = looks("scene_night", [](const Pair& p) { return p.mission; });
  const auto parking = looks("scenenightParking", [](const Pair& p) { return p.parking; });
  for (std::size_t i = 0; i < mission.size(); ++i) {
    const Look &a = mission[i], &b = parking[i];
    EXPECT_EQ(a.text, b.text) << pairs[i].parking;
    EXPECT_TRUE(a.anchor == b.anchor && a.offset == b.offset && a.size == b.size &&
                a.color == b.color && a.fontSize == b.fontSize && a.icon == b.icon)
        << pairs[i].parking << " is laid out unlike " << pairs[i].mission;
    EXPECT_TRUE(a.upright == b.upright && a.uprightAnchor == b.uprightAnchor &&
                a.uprightOffset == b.uprightOffset && a.uprightSize == b.uprightSize &&
                a.uprightFont == b.uprightFont)
        << pairs[i].parking << " is laid out upright unlike " << pairs[i].mission;
  }
}

// The failed panel says what ended the level, in a line under its own words: the fail volume the
// truck met, or the speed zone it was too fast in; a level failed by nothing named says nothing
// more. The line is drawn within the panel.
TEST_F(UiScenesTest, TheFailedPanelSaysWhatEndedTheLevel) {
  struct Case {
    int mode;
    int level;
    std::vector<std::string> lines;  // console lines that fail the level
    double wait;                     // seconds until the failed panel shows
    const char* panel;
    const char* reason;
  };
  const char* night = "/Canvas/Panels/LevelFailed";
  const Case cases[] = {
      // A fence of the school yard, in the first lesson.
      {keys::kModeSchool,
       0,
       {"enter /School/Lesson1/FenceWest"},
       0.5,
       night,
       "You hit the yard's fence."},
      // City level 2's canal.
      {keys::kModeCity, 1, {"enter /Level2/FailCanal"}, 0.5, night, "You drove into the canal."},
      // Too fast in the yard road's speed zone: the panel 4 s later.
      {keys::kModeCity,
       1,
       {"enter /Level2/YardSpeedLimit", "set speed 45", "advance 0.1", "set speed auto"},
       4.5,
       night,
       "Too fast: over 39 km/h in the speed limit zone."},
      // Within the limit in the zone, then into the canal: the canal ended it.
      {keys::kModeCity,
       1,
       {"enter /Level2/YardSpeedLimit", "set speed 35", "advance 0.1", "enter /Level2/FailCanal"},
       0.5,
       night,
       "You drove into the canal."},
      // The off-road ford's deep water.
      {keys::kModeOffroad,
       0,
       {"enter /Offroad/RiverFailUpstream"},
       0.5,
       night,
       "You drove into the river's deep water, off the ford."},
      // A parked car in parking level 2: the failed panel 7.3 s later.
      {-1,
       1,
       {"enter /Levels/Level2/FailVolumes/ParkedCar_A"},
       7.5,
       "/Canvas/LevelFailed",
       "You hit a parked car."},
      // Failed by nothing the scene names (the operation called): no line.
      {-1, 1, {"call GameManagerParking GameFail"}, 6.5, "/Canvas/LevelFailed", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front());
    if (c.mode >= 0) {
      prefs().setInt(keys::Modes, c.mode);
      LevelSelection::LevelNo = c.level;
      LevelSelectionM3::LevelNo = c.level;
      load("scene_night");
    } else {
      LevelSelection_Parking::LevelNo = c.level;
      load("scenenightParking");
    }
    advance(30);  // the level set up, its intro over and its truck placed
    Console console(*engine, engine->adNetwork());
    for (const auto& line : c.lines) {
      std::ostringstream out;
      ASSERT_TRUE(console.execute(line, out)) << line << ": " << out.str();
    }
    advance(c.wait);
    ASSERT_TRUE(active(c.panel)) << "the level did not fail";
    const std::string reason = std::string(c.panel) + "/Reason";
    EXPECT_EQ(at(reason).get<Text>()->text, c.reason);
    const UiScreen s(*engine, 1280, 720);
    const UiElement* line = s.find(&at(reason));
    const UiElement* panel = s.find(&at(c.panel));
    ASSERT_TRUE(line && panel);
    EXPECT_TRUE(line->rect.within(panel->rect) && !line->hidden);
  }
}

}  // namespace
}  // namespace nh
