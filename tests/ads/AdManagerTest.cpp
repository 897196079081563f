#include <string>
#include <vector>

#include "AdsFixture.h"
#include "ads/AdManager.h"
#include "ads/AdManager1.h"
#include "ads/AdUnitIds.h"
#include "ads/AdsManager.h"
#include "state/Services.h"

namespace nh {
namespace {

const std::string kId1(adunits::kInterstitial1);
const std::string kId2(adunits::kInterstitial2);
const std::string kId3(adunits::kInterstitial3);

std::string managerScene(const std::string& cls, int ci, bool testing = false) {
  return R"({"objects": [{"name": ")" + cls + R"(", "components": [{"type": ")" + cls +
         R"(", "ci": )" + std::to_string(ci) + R"(, "testing": )" + (testing ? "true" : "false") +
         "}]}]}";
}

class AdManagerTest : public AdsFixture {
 protected:
  AdManager& start(int ci = 0, bool testing = false) {
    runText(managerScene("AdManager", ci, testing));
    EXPECT_NE(AdManager::Instance, nullptr);
    return *AdManager::Instance;
  }
  std::vector<std::string> loads() { return events("interstitial-load"); }
  std::vector<std::string> shows() { return events("interstitial-show"); }
};

// With ci 0 and every load in time: slot 1 at once and 2..5 staggered by 0.5 s; slot 1 keeps
// being shown while it reloads in time; when it is not ready slot 2 goes, and the check then asks
// for slot 1 again at once and slot 2 after 0.5 s.
TEST_F(AdManagerTest, WorkedSequence) {
  ads().setLoadSeconds(0.25);
  AdManager& m = start();
  EXPECT_EQ(loads(), (std::vector<std::string>{"interstitial-load 1 " + kId1}));
  advance(0.45);
  EXPECT_TRUE(loads().empty());
  advance(0.1);
  EXPECT_EQ(loads(), (std::vector<std::string>{"interstitial-load 2 " + kId2}));
  advance(1.6);  // slots 4 and 5 share the units of slots 2 and 3
  EXPECT_EQ(loads(),
            (std::vector<std::string>{"interstitial-load 3 " + kId3, "interstitial-load 4 " + kId2,
                                      "interstitial-load 5 " + kId3}));
  advance(0.5);

  m.ShowInterstitial();
  EXPECT_EQ(shows(), (std::vector<std::string>{"interstitial-show 1"}));
  EXPECT_FALSE(m.int_1);
  EXPECT_TRUE(m.int_2 && m.int_3 && m.int_4 && m.int_5);  // reserves
  advance(2.5);
  EXPECT_EQ(loads(), (std::vector<std::string>{"interstitial-load 1 " + kId1}));

  m.ShowInterstitial();  // slot 1 reloaded in time
  EXPECT_EQ(shows(), (std::vector<std::string>{"interstitial-show 1"}));
  EXPECT_EQ(loads(), (std::vector<std::string>{"interstitial-load 1 " + kId1}));

  m.ShowInterstitial();  // slot 1 still loading: the first reserve goes
  EXPECT_EQ(shows(), (std::vector<std::string>{"interstitial-show 2"}));
  EXPECT_FALSE(m.int_2);
  EXPECT_EQ(loads(), (std::vector<std::string>{"interstitial-load 1 " + kId1}));
  advance(0.45);
  EXPECT_TRUE(loads().empty());
  advance(2.0);
  EXPECT_EQ(loads(), (std::vector<std::string>{"interstitial-load 2 " + kId2}));
  EXPECT_EQ(ads().liveInterstitials(), 5);
}

// The skip counter: with ci = N the N checks after one that ran are skipped; a negative ci lets
// only the first check (at start) run. Every show here finds nothing loaded, so each show is just
// a reload check, seen as an immediate request of slot 1.
TEST_F(AdManagerTest, CheckIntervalCounter) {
  struct Case {
    int ci;
    const char* checksRun;  // start check, then one mark per show: 1 ran, 0 skipped
  };
  const Case cases[] = {
      {0, "1111111"},   // every check runs
      {2, "1001001"},   // two skipped after each that ran
      {-1, "1000000"},  // counter starts equal to ci, then counts up from 0 and never meets it
  };
  for (const auto& k : cases) {
    SCOPED_TRACE("ci " + std::to_string(k.ci));
    restart(true);
    ads().setFill(false);
    AdManager& m = start(k.ci);
    std::string marks = loads().empty() ? "0" : "1";
    for (int i = 0; i < 6; ++i) {
      m.ShowInterstitial();
      marks += loads().empty() ? "0" : "1";
    }
    EXPECT_EQ(marks, k.checksRun);
    EXPECT_TRUE(shows().empty());
  }
}

// A show flags every later slot that is loaded and leaves unloaded ones alone; the flags then
// keep the check from reloading those reserves.
TEST_F(AdManagerTest, LaterLoadedSlotsAreFlagged) {
  ads().setLoadSeconds(0.1);
  ads().setFill(false);
  AdManager& m = start();  // slot 1 never fills
  advance(0.25);
  ads().setFill(true);  // slot 2 (at 0.5 s) fills
  advance(0.5);
  ads().setFill(false);  // slot 3 (at 1 s) does not
  advance(0.5);
  ads().setFill(true);  // slots 4 and 5 (at 1.5 s and 2 s) fill
  advance(1.5);
  events();

  m.ShowInterstitial();
  EXPECT_EQ(shows(), (std::vector<std::string>{"interstitial-show 2"}));
  EXPECT_FALSE(m.int_2);
  EXPECT_FALSE(m.int_3);  // not loaded: left as it was
  EXPECT_TRUE(m.int_4);
  EXPECT_TRUE(m.int_5);
  advance(2.5);
  EXPECT_EQ(loads(),
            (std::vector<std::string>{"interstitial-load 1 " + kId1, "interstitial-load 2 " + kId2,
                                      "interstitial-load 3 " + kId3}));
}

// The reload check leaves flagged slots alone, and asks for the reserves 4 and 5 only while no
// earlier slot is flagged, whatever their own flags say.
TEST_F(AdManagerTest, ReloadCheckHoldsBackFlaggedSlotsAndReserves) {
  struct Case {
    bool flags[InterstitialRotation::kSlots];  // int_1 .. int_5 before the check
    const char* slots;                         // slots asked for, in order
  };
  const Case cases[] = {
      {{false, false, false, false, false}, "12345"},  // nothing flagged: every slot
      {{false, true, false, false, false}, "13"},      // slot 2 flagged holds back 4 and 5
      {{false, false, true, false, false}, "12"},      // slot 3 flagged holds back 4 and 5
      {{false, false, false, true, false}, "123"},     // slot 4 flagged holds back 5 too
      {{false, false, false, false, true}, "1234"},    // only slot 5 itself held back
      {{false, true, true, true, true}, "1"},          // the reserves after a show of slot 1
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.slots);
    restart(true);
    AdManager& m = start();
    advance(2.1);
    events();
    m.int_1 = k.flags[0];
    m.int_2 = k.flags[1];
    m.int_3 = k.flags[2];
    m.int_4 = k.flags[3];
    m.int_5 = k.flags[4];
    m.CheckInterstitialAdsLoaded();
    advance(2.1);
    std::string slots;
    const std::string prefix = "interstitial-load ";
    for (const auto& line : loads()) slots += line.substr(prefix.size(), 1);
    EXPECT_EQ(slots, k.slots);
  }
}

// Nothing loaded: nothing is shown, only the reload check runs, and nothing waits or retries.
// Right after start only slot 1 exists, and it is shown once loaded.
TEST_F(AdManagerTest, ShowWithNothingLoaded) {
  ads().setLoadSeconds(0.3);
  AdManager& m = start();
  advance(0.1);
  loads();
  m.ShowInterstitial();
  EXPECT_TRUE(shows().empty());
  EXPECT_EQ(loads(), (std::vector<std::string>{"interstitial-load 1 " + kId1}));
  advance(0.35);  // slot 1 is ready now, slots 2..5 not yet asked for
  EXPECT_TRUE(shows().empty());
  m.ShowInterstitial();
  EXPECT_EQ(shows(), (std::vector<std::string>{"interstitial-show 1"}));
}

// A network that paces its interstitials (a player's window: 60 s after the last one closed)
// answers the game's calls within that time as no fill: each call only runs the reload check; the
// first call after the pacing shows one again.
TEST_F(AdManagerTest, CallsWithinTheNetworksPacingFindNothingLoaded) {
  ads().setInterstitialPacing(60);
  AdManager& m = start();
  advance(3);
  m.ShowInterstitial();  // the level's start
  EXPECT_EQ(shows(), (std::vector<std::string>{"interstitial-show 1"}));
  advance(5);
  ads().interstitialClosed();
  loads();
  for (int call = 0; call < 3; ++call) {  // pause, resume and level complete, 20 s apart
    advance(20 * (call > 0));
    m.ShowInterstitial();
    EXPECT_TRUE(shows().empty()) << "call " << call;
    EXPECT_EQ(loads(), (std::vector<std::string>{"interstitial-load 1 " + kId1}));
  }
  advance(20.5);  // 60.5 s after the close
  m.ShowInterstitial();
  EXPECT_EQ(shows().size(), 1u);
}

// A replaced ad object is released with its pending load: a thousand reload checks never hold
// more than the five slots' objects.
TEST_F(AdManagerTest, ReplacedAdsAreReleased) {
  ads().setLoadSeconds(0.25);
  AdManager& m = start();
  int most = 0;
  for (int i = 0; i < 1000; ++i) {
    if (i % 2 == 0) {
      m.ShowInterstitial();
    } else {
      m.CheckInterstitialAdsLoaded();
    }
    advance(0.1);
    most = std::max(most, ads().liveInterstitials());
  }
  advance(3);
  EXPECT_LE(most, InterstitialRotation::kSlots);
  EXPECT_EQ(ads().liveInterstitials(), InterstitialRotation::kSlots);
}

// The test switch puts the SDK's test unit into slots 1 and 2 only.
TEST_F(AdManagerTest, TestingUsesTestUnitForSlotsOneAndTwo) {
  start(0, true);
  advance(2.1);
  const std::string test = AdSdk::testInterstitialUnitId();
  EXPECT_EQ(loads(),
            (std::vector<std::string>{"interstitial-load 1 " + test, "interstitial-load 2 " + test,
                                      "interstitial-load 3 " + kId3, "interstitial-load 4 " + kId2,
                                      "interstitial-load 5 " + kId3}));
}

// The memory flag at start: set above 3900 MB, cleared below it (with the bottom-left banner
// hidden), left alone at exactly 3900. Interstitials load whatever the flag.
TEST_F(AdManagerTest, MemoryFlagAtStart) {
  struct Case {
    int memoryMB;
    bool flagBefore;
    bool flagAfter;
    bool hidesBottomLeft;
  };
  const Case cases[] = {
      {3899, true, false, true},    // below: cleared, banner hidden
      {3900, false, false, false},  // exactly: unchanged (false after launch)
      {3900, true, true, false},    // exactly: unchanged
      {3901, false, true, false},   // above: set
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.memoryMB) + (k.flagBefore ? " set" : " clear"));
    restart(true);
    device().setMemoryOverrideMB(k.memoryMB);
    // A banner manager from an earlier scene with a bottom-left banner up.
    runText(R"({"objects": [{"name": "Ads", "components": [{"type": "AdsManager"}]}]})");
    request(&AdsManager::showWexaRectangleBannerBottomLeft);
    events();
    AdManager::ram_ok = k.flagBefore;
    start();
    EXPECT_EQ(AdManager::ram, k.memoryMB);
    EXPECT_EQ(memoryFlag(), k.flagAfter);
    EXPECT_EQ(events("banner-hide"), k.hidesBottomLeft
                                         ? std::vector<std::string>{"banner-hide BottomLeft"}
                                         : std::vector<std::string>{});
    EXPECT_EQ(loads().size(), 1u);
  }
}

// Every manager takes Instance when it wakes: a second copy wins, and the first survives with its
// own slots but is no longer asked.
TEST_F(AdManagerTest, SecondManagerTakesInstance) {
  ads().setLoadSeconds(0.1);
  AdManager& first = start();
  advance(2.5);
  AdManager& second = start();
  EXPECT_NE(&first, &second);
  EXPECT_EQ(AdManager::Instance, &second);
  EXPECT_EQ(first.object()->scene(), &engine->survivors());
  EXPECT_NE(first.interstitial_1, nullptr);
  advance(2.5);
  events();
  request(&AdManager::ShowInterstitial);
  EXPECT_EQ(shows(), (std::vector<std::string>{"interstitial-show 1"}));
  EXPECT_FALSE(second.interstitial_1->isLoaded());  // shown and asked for again
  EXPECT_TRUE(first.interstitial_1->isLoaded());    // untouched
}

// The second interstitial manager: its flag is set above 2048 MB and otherwise kept; without it
// the start stops before the SDK. It keeps to its own statics and hides no banner.
TEST_F(AdManagerTest, AdManager1StartsOnlyWithItsFlag) {
  struct Case {
    int memoryMB;
    bool flagBefore;
    bool runs;
  };
  const Case cases[] = {
      {2048, false, false},  // not above: flag stays false, start stops
      {2048, true, true},    // flag already set by an earlier copy: start goes on
      {2049, false, true},   // above: flag set, start goes on
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.memoryMB) + (k.flagBefore ? " set" : " clear"));
    restart(true);
    device().setMemoryOverrideMB(k.memoryMB);
    AdManager1::ram_ok = k.flagBefore;
    runText(managerScene("AdManager1", 0));
    ASSERT_NE(AdManager1::Instance, nullptr);
    EXPECT_EQ(AdManager1::ram, k.memoryMB);
    EXPECT_EQ(events("sdk-init").size(), k.runs ? 1u : 0u);
    EXPECT_EQ(loads(), k.runs ? std::vector<std::string>{"interstitial-load 1 " + kId1}
                              : std::vector<std::string>{});
    advance(2.1);
    EXPECT_EQ(loads().size(), k.runs ? 4u : 0u);
    EXPECT_EQ(AdManager::Instance, nullptr);
    EXPECT_FALSE(AdManager::ram_ok);
    EXPECT_TRUE(events("banner-hide").empty());
  }
}

}  // namespace
}  // namespace nh
