// The layout of the game's own scenes: every screen readable and tidy at every window shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelection.h"
#include "frontend/MainMenu.h"
#include "frontend/SettingsScreen.h"
#include "platform/components/Button.h"
#include "platform/components/SpriteRenderer.h"
#include "platform/components/Text.h"
#include "platform/kits/TouchControls.h"
#include "platform/services/PlayerSettings.h"
#include "platform/ui/UiSystem.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

// 4:3 at two sizes, 16:9 at two, 21:9.
struct Window {
  int width, height;
};
constexpr Window kWindows[] = {{1024, 768}, {1440, 1080}, {1280, 720}, {1920, 1080}, {2520, 1080}};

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
    const int px = static_cast<int>(std::lround(e.layout->fontSize.px * scale));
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
          EXPECT_FALSE(a.rect.overlaps(b.rect))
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
    const UiRect held[] = {box(l.left), box(l.right), box(l.throttle), box(l.brake),
                           box(l.handbrake)};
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
  activate({"/Canvas/DrivingControls", "/Canvas/EngineStartButton", "/Canvas/LeftIndicatorHint"});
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

}  // namespace
}  // namespace nh
