#include <string>
#include <vector>

#include "AdsFixture.h"
#include "ads/AdManager.h"
#include "ads/AdUnitIds.h"
#include "ads/AdsManager.h"
#include "state/Services.h"

namespace nh {
namespace {

const std::string kTest = AdSdk::testBannerUnitId();

class AdsManagerTest : public AdsFixture {
 protected:
  // A scene holding one banner manager; `fields` is extra JSON for its component.
  AdsManager& start(const std::string& fields = "", const std::string& scene = "Test") {
    runText(R"({"objects": [{"name": "Ads", "components": [{"type": "AdsManager")" +
                (fields.empty() ? "" : ", " + fields) + "}]}]}",
            scene);
    EXPECT_NE(AdsManager::instance, nullptr);
    return *AdsManager::instance;
  }
  std::string staticText(std::string_view name) {
    return engine->registry().findStatic(name)->get();
  }
  // The unit id of each "banner-create POSITION SIZE UNITID" line taken from the log.
  std::vector<std::string> createdIds() {
    std::vector<std::string> ids;
    for (const auto& line : events("banner-create"))
      ids.push_back(line.substr(line.rfind(' ') + 1));
    return ids;
  }
};

// Every creation, whatever its position and size, takes the next id of the list in turn; an empty
// list or entry gives the test unit; ShowTestAds leaves the list and bannerInc alone.
TEST_F(AdsManagerTest, UnitIdRotation) {
  struct Case {
    const char* fields;
    std::vector<std::string> ids;  // of five creations
    int bannerIncAfter;
  };
  const Case cases[] = {
      {R"("wexaBannerIds": ["A", "B", "C"])", {"A", "B", "C", "A", "B"}, 2},
      {R"("wexaBannerIds": ["A", "", "C"])", {"A", kTest, "C", "A", kTest}, 2},  // empty entry
      {R"("wexaBannerIds": [])", {kTest, kTest, kTest, kTest, kTest}, 0},        // empty list
      {R"("wexaBannerIds": ["A", "B", "C"], "ShowTestAds": true)",
       {kTest, kTest, kTest, kTest, kTest},
       0},
      // a negative start gives the test unit until it counts up into the list
      {R"("wexaBannerIds": ["A", "B"], "bannerInc": -3)", {kTest, kTest, kTest, "A", "B"}, 0},
      {"",  // the build's own ids
       {std::string(adunits::kBanner1), std::string(adunits::kBanner2),
        std::string(adunits::kBanner3), std::string(adunits::kBanner1),
        std::string(adunits::kBanner2)},
       2},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.fields);
    restart(true);
    AdsManager& m = start(k.fields);
    m.showWexaRectangleBannerBottomLeft();
    m.showWexaAdpativeBannerTop();
    m.showWexaRectangleBannerBottomLeft();
    callOp(m, "showWexaSmartBannerCenter");
    callOp(m, "showWexaBannerTopRight");
    EXPECT_EQ(createdIds(), k.ids);
    EXPECT_EQ(m.bannerInc, k.bannerIncAfter);
  }
}

// The 28 show operations by name: each destroys the view at its position if there is one and
// creates one of its size there; a position holds one view.
TEST_F(AdsManagerTest, ShowFamiliesByName) {
  struct Family {
    const char* word;  // in the operation name
    const char* size;  // as the SDK logs it
  };
  const Family families[] = {
      {"", "standard"}, {"Rectangle", "rectangle"}, {"Smart", "smart"}, {"Adpative", "adaptive"}};
  const char* positions[] = {"Top",        "Bottom",      "TopLeft", "TopRight",
                             "BottomLeft", "BottomRight", "Center"};
  AdsManager& m = start(R"("ShowTestAds": true)");
  for (const auto& f : families) {
    for (const char* p : positions) {
      const std::string op = std::string("showWexa") + f.word + "Banner" + p;
      SCOPED_TRACE(op);
      const bool hadView = f.word[0] != '\0';  // every family after the first finds one
      callOp(m, op);
      std::vector<std::string> expected;
      if (hadView) expected.push_back(std::string("banner-destroy ") + p);
      expected.push_back(std::string("banner-create ") + p + " " + f.size + " " + kTest);
      EXPECT_EQ(adRequests(), expected);
    }
  }
  EXPECT_EQ(ads().liveBanners(), 7);
  for (const auto& b : ads().banners()) EXPECT_EQ(b.size, AdSize::anchoredAdaptive(-1));
}

// Hiding leaves the view stored and loaded; the next show at that position destroys and replaces
// it. A position without a view hides nothing.
TEST_F(AdsManagerTest, HideWithoutDestroy) {
  const char* positions[] = {"Top",        "Bottom",      "TopLeft", "TopRight",
                             "BottomLeft", "BottomRight", "Center"};
  AdsManager& m = start();
  for (const char* p : positions) {
    SCOPED_TRACE(p);
    callOp(m, std::string("hideWexa") + p + "Banner");
    EXPECT_TRUE(adRequests().empty());
    callOp(m, std::string("showWexaBanner") + p);
    advance(1.1);
    callOp(m, std::string("hideWexa") + p + "Banner");
    EXPECT_EQ(adRequests().back(), std::string("banner-hide ") + p);
    EXPECT_EQ(ads().banners().back().status, SimulatedAdNetwork::BannerStatus::Hidden);
  }
  EXPECT_EQ(ads().liveBanners(), 7);
  m.showWexaRectangleBannerBottomLeft();
  EXPECT_EQ(adRequests().front(), "banner-destroy BottomLeft");
  EXPECT_EQ(ads().liveBanners(), 7);
  EXPECT_EQ(ads().bannerStatus(AdPosition::BottomLeft), SimulatedAdNetwork::BannerStatus::Loading);
}

// Showing the bottom-left rectangle twice leaves exactly one bottom-left view.
TEST_F(AdsManagerTest, ShowTwiceLeavesOneView) {
  AdsManager& m = start();
  m.showWexaRectangleBannerBottomLeft();
  m.showWexaRectangleBannerBottomLeft();
  const auto all = ads().banners();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].position, AdPosition::BottomLeft);
  EXPECT_EQ(all[0].size, AdSize::mediumRectangle());
  EXPECT_EQ(adRequests()[1], "banner-destroy BottomLeft");
}

// hideAllWexaBanners hides every view that exists in its own order.
TEST_F(AdsManagerTest, HideAllOrder) {
  AdsManager& m = start(R"("ShowTestAds": true)");
  for (const char* p : {"Center", "TopRight", "Bottom", "TopLeft", "BottomRight", "Top"}) {
    callOp(m, std::string("showWexaBanner") + p);
  }
  events();
  callOp(m, "hideAllWexaBanners");
  EXPECT_EQ(adRequests(),
            (std::vector<std::string>{"banner-hide Top", "banner-hide Bottom",
                                      "banner-hide BottomRight", "banner-hide Center",
                                      "banner-hide TopLeft", "banner-hide TopRight"}));
}

// With the memory flag set at its wake the manager fixes an empty first id and survives scene
// loads; without it it stays part of its scene, and once that scene ends it still serves every
// caller that goes through `instance`, with its views and its place in the id list.
TEST_F(AdsManagerTest, WakeRules) {
  AdManager::ram_ok = true;
  AdsManager& kept = start(R"("wexaBannerIds": ["", "B"])");
  EXPECT_EQ(kept.wexaBannerIds, (std::vector<std::string>{kTest, "B"}));
  EXPECT_EQ(kept.object()->scene(), &engine->survivors());

  restart(true);
  AdsManager& local = start(R"("wexaBannerIds": ["", "B"])");
  EXPECT_EQ(local.wexaBannerIds, (std::vector<std::string>{"", "B"}));  // flag unset: untouched
  request(&AdsManager::showWexaAdpativeBannerTop);
  runText(R"({"objects": [{"name": "Other"}]})", "Other");
  EXPECT_EQ(AdsManager::instance, &local);
  EXPECT_EQ(staticText("AdsManager.instance"), "ended");
  EXPECT_FALSE(bannerManagerAlive());
  EXPECT_EQ(ads().bannerStatus(AdPosition::Top), SimulatedAdNetwork::BannerStatus::Loading);
  request(&AdsManager::hideWexaTopBanner);
  request(&AdsManager::showWexaRectangleBannerBottomLeft);
  EXPECT_EQ(adRequests(),
            (std::vector<std::string>{"banner-create Top adaptive " + kTest, "banner-hide Top",
                                      "banner-create BottomLeft rectangle B"}));
}

// A second banner manager destroys its own object while the registered one is alive, and takes
// over from one whose scene has ended.
TEST_F(AdsManagerTest, SecondManager) {
  AdManager::ram_ok = true;
  AdsManager& first = start(R"("wexaBannerIds": ["A"])");
  start(R"("wexaBannerIds": ["Z"])", "Again");
  EXPECT_EQ(AdsManager::instance, &first);
  advance(0.1);
  EXPECT_EQ(find("/Ads"), first.object());  // the copy is gone; the survivor remains
  EXPECT_EQ(staticText("AdsManager.instance"), "/Ads");
  request(&AdsManager::showWexaRectangleBannerBottomLeft);
  EXPECT_EQ(createdIds(), (std::vector<std::string>{"A"}));

  restart(true);  // flag unset: the first stays in its scene and ends with it
  AdsManager& ended = start(R"("wexaBannerIds": ["A"])");
  AdsManager& next = start(R"("wexaBannerIds": ["Z"])", "Again");
  EXPECT_NE(&next, &ended);
  EXPECT_EQ(AdsManager::instance, &next);
  EXPECT_TRUE(bannerManagerAlive());
  request(&AdsManager::showWexaRectangleBannerBottomLeft);
  EXPECT_EQ(createdIds(), (std::vector<std::string>{"Z"}));
}

}  // namespace
}  // namespace nh
