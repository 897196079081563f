#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "ads/AdManager.h"
#include "frontend/LevelSelection.h"
#include "frontend/LevelSelectionM3.h"
#include "frontend/LevelSelection_Parking.h"
#include "platform/services/Device.h"
#include "state/PrefKeys.h"
#include "state/Services.h"

namespace nh {

namespace {

enum class BackRule { Hide, Keep, HideWithFlag };

// The three level selection screens and what tells them apart.
struct Family {
  const char* scene;
  int* levelNo;
  const char* unlockPrefix;
  const char* stringKey;
  double wait;  // seconds of game time from the choice to the scene load
  const char* target;
  const char* word;  // button name stem: "<word><index + 1>"
  int levels;
  bool adsWithoutFlag;
  BackRule back;
};

const Family kFamilies[] = {
    {"Level_Selection", &LevelSelection::LevelNo, "UnlockLevel", "Level", 6, "scene_night", "Level",
     10, true, BackRule::Hide},
    {"Level_Selection School", &LevelSelectionM3::LevelNo, "UnlockLevelM3", "Level", 4,
     "scene_night", "Lesson", 5, true, BackRule::Keep},
    {"Level_Selection_Parking", &LevelSelection_Parking::LevelNo, "UnlockLevelparking",
     "Levelparking", 6, "scenenightParking", "Level", 5, false, BackRule::HideWithFlag},
};

constexpr int kFlagSetMB = 4096;    // above the interstitial manager's 3900 MB: memory flag set
constexpr int kFlagClearMB = 2048;  // below it: flag clear

}  // namespace

class LevelSelectionTest : public FrontendFixture {
 protected:
  // The button that selects level `index` (shown to the player as index + 1).
  static std::string buttonOf(const Family& f, int index) {
    return std::string("/Canvas/LevelPanel/") + f.word + std::to_string(index + 1);
  }
  // Selectable buttons, by the level index they select.
  std::vector<int> openLevels(const Family& f) const {
    std::vector<int> open;
    for (int i = 0; i < f.levels; ++i) {
      const bool button = selectable(buttonOf(f, i));
      SceneObject* lock = find(buttonOf(f, i) + "/Lock");
      EXPECT_EQ(button, lock == nullptr || !lock->activeInHierarchy())
          << "level " << i << ": the lock overlay and the button disagree";
      if (button) open.push_back(i);
    }
    return open;
  }
  void complete(const Family& f, int index, int value = 1) {
    prefs().setInt(keys::numbered(f.unlockPrefix, index), value);
  }
};

// Scene start: game time running, the default frame rate, the string key, and the unlock pass.
TEST_F(LevelSelectionTest, StartWithAnEmptyStore) {
  for (const auto& f : kFamilies) {
    SCOPED_TRACE(f.scene);
    restart(true);
    engine->time().timeScale = 0;
    load(f.scene);
    EXPECT_EQ(engine->time().timeScale, 1);
    EXPECT_EQ(device().targetFrameRate(), 0);
    EXPECT_EQ(prefs().getString(f.stringKey), "0");
    EXPECT_EQ(openLevels(f), std::vector<int>{0}) << "only the first level is open";
  }
}

// Completed levels open the button of the next level; a stored 2 is not a completion.
TEST_F(LevelSelectionTest, UnlockPassWithSomeLevelsCompleted) {
  for (const auto& f : kFamilies) {
    SCOPED_TRACE(f.scene);
    restart(true);
    complete(f, 0);
    complete(f, 1, 2);  // not exactly 1: stays locked
    complete(f, 3);
    complete(f, f.levels - 1);  // the last level has no next one: opens nothing
    load(f.scene);
    EXPECT_EQ(openLevels(f), (std::vector<int>{0, 1, 4}));
  }
}

// Finishing level n opens level n + 1, and that button plays level n + 1.
TEST_F(LevelSelectionTest, EachCompletionOpensTheNextLevel) {
  for (const auto& f : kFamilies) {
    for (int n = 0; n + 1 < f.levels; ++n) {
      SCOPED_TRACE(std::string(f.scene) + " level " + std::to_string(n));
      restart(true);
      complete(f, n);
      load(f.scene);
      const std::vector<int> expected =
          n == 0 ? std::vector<int>{0, 1} : std::vector<int>{0, n + 1};
      EXPECT_EQ(openLevels(f), expected);
      click(buttonOf(f, n + 1));
      EXPECT_EQ(*f.levelNo, n + 1);
    }
  }
}

// Choosing a level: the index kept, the loading panel, the ads by the memory flag, the scene
// load after the family's wait.
TEST_F(LevelSelectionTest, LevelSelectWithTheMemoryFlagSetAndClear) {
  for (const auto& f : kFamilies) {
    for (const bool flag : {true, false}) {
      SCOPED_TRACE(std::string(f.scene) + (flag ? " flag set" : " flag clear"));
      restart(true);
      bootServices(flag ? kFlagSetMB : kFlagClearMB);
      ASSERT_EQ(memoryFlag(), flag);
      complete(f, 1);
      load(f.scene);
      events();
      click(buttonOf(f, 2));
      EXPECT_EQ(*f.levelNo, 2);
      EXPECT_FALSE(active("/Canvas/LevelPanel"));
      EXPECT_TRUE(active("/Canvas/LoadingPanel"));

      const auto log = events();
      if (flag) {
        EXPECT_TRUE(before(log, "banner-create BottomLeft rectangle", "interstitial-show"));
        EXPECT_FALSE(contains(log, "banner-hide"));
      } else if (f.adsWithoutFlag) {
        EXPECT_TRUE(before(log, "interstitial-show", "banner-hide BottomLeft"));
        EXPECT_FALSE(contains(log, "banner-create"));
      } else {
        EXPECT_FALSE(contains(log, "interstitial-show"));
        EXPECT_FALSE(contains(log, "banner-"));
      }

      advance(f.wait - 0.1);
      EXPECT_EQ(scene(), f.scene) << "too early";
      advance(0.2);
      EXPECT_EQ(scene(), f.target);
      EXPECT_EQ(*f.levelNo, 2) << "the next scene reads the index";
    }
  }
}

// Without any manager the choice still loads its level.
TEST_F(LevelSelectionTest, LevelSelectWithoutManagers) {
  for (const auto& f : kFamilies) {
    SCOPED_TRACE(f.scene);
    restart(true);
    load(f.scene);
    click(buttonOf(f, 0));
    advance(f.wait + 0.1);
    EXPECT_EQ(scene(), f.target);
    EXPECT_EQ(*f.levelNo, 0);
  }
}

// Back to the mode selection, with each family's banner rule.
TEST_F(LevelSelectionTest, BackButtonBannerRules) {
  for (const auto& f : kFamilies) {
    for (const bool flag : {true, false}) {
      SCOPED_TRACE(std::string(f.scene) + (flag ? " flag set" : " flag clear"));
      restart(true);
      bootServices(flag ? kFlagSetMB : kFlagClearMB);
      load(f.scene);
      events();
      click("/Canvas/LevelPanel/Back");
      EXPECT_EQ(scene(), "Modes_Selection");
      const bool hides = f.back == BackRule::Hide || (f.back == BackRule::HideWithFlag && flag);
      const auto log = events();
      EXPECT_EQ(contains(log, "banner-hide BottomLeft"), hides);
      EXPECT_FALSE(contains(log, "banner-create"));
    }
  }
}

// The three indexes are separate values.
TEST_F(LevelSelectionTest, EachFamilyKeepsItsOwnIndex) {
  for (int k = 0; k < 3; ++k) {
    const Family& f = kFamilies[k];
    complete(f, k);  // opens level index k + 1
    load(f.scene);
    click(buttonOf(f, k + 1));
  }
  EXPECT_EQ(LevelSelection::LevelNo, 1);
  EXPECT_EQ(LevelSelectionM3::LevelNo, 2);
  EXPECT_EQ(LevelSelection_Parking::LevelNo, 3);
}

}  // namespace nh
