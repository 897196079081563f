/*
 * Tests an ad network that runs without real ads, driving it through the interstitials and banners
 * it creates and checking what they report and what lands in the event log. Time is a plain double
 * that the network reads through a callback, so a load completes when a test moves that number on,
 * not when it waits. The usual path is create, load, advance the clock, then show or query, and a
 * skipped step leaves the ad unready. The log and the clock variable must outlive the network that
 * refers to them. The ads may outlive the network, and the last test covers that.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kits/SimulatedAdNetwork.h"

namespace nh {
namespace {

using Status = SimulatedAdNetwork::BannerStatus;
using Lines = std::vector<std::string>;

// Gives each test a fresh log, a clock at 0 s and a network wired to both. The member order
// matters: the network takes the log by reference and reads the clock through this, and members
// are destroyed in reverse order, so the network goes before what it refers to.
class SimulatedAdNetworkTest : public ::testing::Test {
 protected:
  EventLog log;
  double now = 0.0;  // seconds of real time, moved by hand
  SimulatedAdNetwork network{log, [this] { return now; }};

  // Returns an ad whose load is just due, by moving the shared clock on by one load time. Ads made
  // earlier age as well: at the default of 1 s, two calls from 0 s leave the clock at 2 s, with
  // the first ad ready since 1 s.
  std::unique_ptr<InterstitialAd> loadedInterstitial(int slot) {
    auto ad = network.createInterstitial(AdSdk::testInterstitialUnitId(), slot);
    ad->load(AdRequest::makeDefault());
    now += network.loadSeconds();
    return ad;
  }
};

// The integers are pinned next to the names so that reordering or inserting an enumerator fails
// here. The last check casts 7, one past Center, to show that a value outside the enum gets a name
// too.
TEST(AdSdkTypes, PositionsKeepTheirNumbersAndNames) {
  struct Case {
    AdPosition position;
    int number;
    const char* name;
  };
  const Case cases[] = {
      {AdPosition::Top, 0, "Top"},
      {AdPosition::Bottom, 1, "Bottom"},
      {AdPosition::TopLeft, 2, "TopLeft"},
      {AdPosition::TopRight, 3, "TopRight"},
      {AdPosition::BottomLeft, 4, "BottomLeft"},
      {AdPosition::BottomRight, 5, "BottomRight"},
      {AdPosition::Center, 6, "Center"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(c.position), c.number) << c.name;
    EXPECT_EQ(adPositionName(c.position), c.name);
  }
  EXPECT_EQ(adPositionName(static_cast<AdPosition>(7)), "Invalid");
}

TEST(AdSdkTypes, SizesGiveTheirDimensionsAndLogWords) {
  struct Case {
    AdSize size;
    int width;
    int height;
    const char* word;
  };
  // The smart row expects the kFullWidth constant itself while the adaptive row expects a literal
  // -1, so together they fix the constant's value. The full-width sizes and the adaptive ones
  // report height 0.
  const Case cases[] = {
      {AdSize::standard(), 320, 50, "standard"},
      {AdSize::mediumRectangle(), 300, 250, "rectangle"},
      {AdSize::smart(), AdSize::kFullWidth, 0, "smart"},
      // The full-width adaptive size the banner manager asks for.
      {AdSize::anchoredAdaptive(AdSize::kFullWidth), -1, 0, "adaptive"},
      // A fixed width is kept as given.
      {AdSize::anchoredAdaptive(360), 360, 0, "adaptive"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.size.width(), c.width) << c.word;
    EXPECT_EQ(c.size.height(), c.height) << c.word;
    EXPECT_EQ(c.size.logWord(), c.word);
  }
}

// Each row builds its own network and clock, so no load time or start time carries over. The rows
// sit on both sides of the due moment, which is inclusive and counted from the request: asked for
// at 4 s with 2.5 s to load, an ad is not ready at 6.499 s and is ready at 6.5 s.
TEST(SimulatedAdNetworkTiming, InterstitialLoadsWhenTheLoadTimeHasPassed) {
  struct Case {
    const char* what;
    double loadSeconds;  // 0 keeps the default of 1 s
    double startAt;      // seconds of real time
    double checkAt;
    bool loaded;
  };
  const Case cases[] = {
      {"default, just before 1 s", 0, 0.0, 0.999, false},
      {"default, at 1 s", 0, 0.0, 1.0, true},
      {"default, long after", 0, 0.0, 500.0, true},
      {"started late, just before", 0, 10.0, 10.999, false},
      {"started late, at the load time", 0, 10.0, 11.0, true},
      {"set to 2.5 s, just before", 2.5, 4.0, 6.499, false},
      {"set to 2.5 s, at it", 2.5, 4.0, 6.5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EventLog log;
    double now = c.startAt;
    // The lambda captures the clock by reference, so the later assignment to now is what the
    // network sees; a copy would stay at the start time and no row could load.
    SimulatedAdNetwork network(log, [&now] { return now; });
    if (c.loadSeconds > 0) network.setLoadSeconds(c.loadSeconds);
    auto ad = network.createInterstitial("unit/a", 1);
    EXPECT_FALSE(ad->isLoaded()) << "before any load";
    ad->load(AdRequest::makeDefault());
    EXPECT_FALSE(ad->isLoaded()) << "at the request";
    now = c.checkAt;
    EXPECT_EQ(ad->isLoaded(), c.loaded);
  }
}

TEST_F(SimulatedAdNetworkTest, LoadsAskedForWithFillOffNeverComplete) {
  // Fill counts at the moment of the load request, so it has to be off before either load is asked
  // for.
  network.setFill(false);
  auto ad = network.createInterstitial("unit/a", 2);
  ad->load(AdRequest::makeDefault());
  auto banner = network.createBanner("unit/b", AdSize::standard(), AdPosition::Top);
  banner->load(AdRequest::makeDefault());
  now = 1e6;
  EXPECT_FALSE(ad->isLoaded());
  EXPECT_EQ(network.bannerStatus(AdPosition::Top), Status::Loading);

  // Turning fill back on does not rescue those loads; a new request does load.
  network.setFill(true);
  now += 10.0;
  EXPECT_FALSE(ad->isLoaded());
  // Only the interstitial asks again. The banner does not, which is why it is still Loading at the
  // end although fill is on and its old request is long past due.
  ad->load(AdRequest::makeDefault());
  now += 1.0;
  EXPECT_TRUE(ad->isLoaded());
  EXPECT_EQ(network.bannerStatus(AdPosition::Top), Status::Loading);
}

TEST_F(SimulatedAdNetworkTest, ShowUsesUpTheLoadedAd) {
  auto ad = loadedInterstitial(3);
  ASSERT_TRUE(ad->isLoaded());
  // Drops the line logged by the load, so the comparison below sees only what the shows write.
  log.clear();

  ad->show();
  EXPECT_FALSE(ad->isLoaded());
  now += 100.0;
  EXPECT_FALSE(ad->isLoaded()) << "a shown ad stays used up";
  ad->show();
  // Two calls to show leave one line, because the second found the ad already used up.
  EXPECT_EQ(log.take(), (Lines{"interstitial-show 3"}));

  ad->load(AdRequest::makeDefault());
  now += 1.0;
  EXPECT_TRUE(ad->isLoaded()) << "a reload makes it ready again";
}

// The rows share one network and a clock that keeps running, so the waits are relative and fill is
// set anew in each row. The never loaded row waits 5 s to show that time alone does not make an ad
// ready.
TEST_F(SimulatedAdNetworkTest, ShowOfAnAdThatIsNotLoadedDoesNothing) {
  struct Case {
    const char* what;
    bool load;
    bool fill;
    double waitSeconds;
  };
  const Case cases[] = {
      {"never loaded", false, true, 5.0},
      {"still loading", true, true, 0.5},
      {"load never filled", true, false, 5.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    network.setFill(c.fill);
    auto ad = network.createInterstitial("unit/a", 1);
    if (c.load) ad->load(AdRequest::makeDefault());
    now += c.waitSeconds;
    log.clear();
    ad->show();
    EXPECT_TRUE(log.entries().empty());
    EXPECT_FALSE(ad->isLoaded());
  }
}

// A paced network serves no interstitial within the pacing of the last one's close (or of its
// show while it stays open): loaded ads answer not loaded and show nothing, and are served once the
// pacing has passed. Without pacing every loaded ad is served at once.
TEST_F(SimulatedAdNetworkTest, PacingHoldsInterstitialsBackAfterOneCloses) {
  EXPECT_EQ(network.interstitialPacing(), 0);
  network.setInterstitialPacing(60);
  // Making the two ads moves the clock to 2 s, so the first is shown at 2 s and, after the 10 s of
  // viewing, closed at 12 s.
  auto first = loadedInterstitial(1);
  auto second = loadedInterstitial(2);
  ASSERT_TRUE(first->isLoaded()) << "nothing shown yet: nothing to pace";
  first->show();
  ASSERT_EQ(network.interstitialShows(), 1);
  now += 10;  // the player looks at it for 10 s
  EXPECT_FALSE(second->isLoaded()) << "served while the first is still open";
  network.interstitialClosed();
  struct Row {
    double after;  // seconds after the close
    bool served;
  };
  for (const Row row : {Row{1, false}, Row{59.9, false}, Row{60, true}}) {
    SCOPED_TRACE(row.after);
    // The time is set outright from the close at 12 s instead of added up, giving 13, 71.9 and 72
    // s. Rows therefore do not build on each other, and the last lands exactly on the 60 s limit,
    // which counts as passed.
    now = 10 + network.loadSeconds() * 2 + row.after;
    EXPECT_EQ(second->isLoaded(), row.served);
    // On the first two rows this show must do nothing and also leave the ad unspent, or the last
    // row would have nothing to serve.
    second->show();
    EXPECT_EQ(network.interstitialShows(), row.served ? 2 : 1);
  }
  // A load asked for within the pacing completes meanwhile, and waits for it to pass too.
  auto third = loadedInterstitial(3);
  // This closes the second ad, shown at 72 s, after the third has taken 1 s to load. Pacing now
  // runs from 73 s, so the check 30 s later falls inside it.
  network.interstitialClosed();
  now += 30;
  EXPECT_FALSE(third->isLoaded());
  network.setInterstitialPacing(0);  // the console's way: every call filled again
  EXPECT_TRUE(third->isLoaded());
}

TEST_F(SimulatedAdNetworkTest, EveryRequestIsLoggedWithItsWords) {
  int completions = 0;
  network.initialize([&] { ++completions; });
  EXPECT_EQ(completions, 1) << "initialisation completes at once";

  auto ad = network.createInterstitial(AdSdk::testInterstitialUnitId(), 2);
  ad->load(AdRequest::makeDefault());
  now += 1.0;
  ad->show();
  auto top = network.createBanner(AdSdk::testBannerUnitId(),
                                  AdSize::anchoredAdaptive(AdSize::kFullWidth), AdPosition::Top);
  top->load(AdRequest::makeDefault());
  auto corner = network.createBanner("unit/r", AdSize::mediumRectangle(), AdPosition::BottomLeft);
  auto centre = network.createBanner("unit/s", AdSize::smart(), AdPosition::Center);
  auto right = network.createBanner("unit/t", AdSize::standard(), AdPosition::BottomRight);
  corner->hide();
  corner->destroy();
  network.initialize(nullptr);

  // The order of the calls is checked as well as the words. Loading a banner adds no line, hiding
  // one that was never loaded does, and the second initialize is logged even with a null callback.
  EXPECT_EQ(log.take(), (Lines{
                            "sdk-init",
                            "interstitial-load 2 test/interstitial",
                            "interstitial-show 2",
                            "banner-create Top adaptive test/banner",
                            "banner-create BottomLeft rectangle unit/r",
                            "banner-create Center smart unit/s",
                            "banner-create BottomRight standard unit/t",
                            "banner-hide BottomLeft",
                            "banner-destroy BottomLeft",
                            "sdk-init",
                        }));
}

TEST_F(SimulatedAdNetworkTest, BannerIsDisplayedOnceLoadedUnlessHidden) {
  auto top = network.createBanner("unit/a", AdSize::standard(), AdPosition::Top);
  auto bottom = network.createBanner("unit/b", AdSize::standard(), AdPosition::Bottom);
  EXPECT_EQ(network.bannerStatus(AdPosition::Top), Status::Loading);
  EXPECT_EQ(network.bannerStatus(AdPosition::Center), Status::None);
  top->load(AdRequest::makeDefault());
  bottom->load(AdRequest::makeDefault());
  // The hide has to outlast the load: at 1 s this banner must become Hidden, not Displayed.
  bottom->hide();  // hidden while still loading
  now = 0.999;
  EXPECT_EQ(network.bannerStatus(AdPosition::Top), Status::Loading);
  now = 1.0;
  EXPECT_EQ(network.bannerStatus(AdPosition::Top), Status::Displayed);
  EXPECT_EQ(network.bannerStatus(AdPosition::Bottom), Status::Hidden);

  top->hide();
  EXPECT_EQ(network.bannerStatus(AdPosition::Top), Status::Hidden);
  EXPECT_EQ(log.take("banner-hide"), (Lines{"banner-hide Bottom", "banner-hide Top"}));
}

TEST_F(SimulatedAdNetworkTest, DestroyedBannerIgnoresLaterRequests) {
  auto view = network.createBanner("unit/a", AdSize::mediumRectangle(), AdPosition::BottomLeft);
  view->load(AdRequest::makeDefault());
  now = 1.0;
  // Destroying differs from dropping the view. The position reports Destroyed for as long as the
  // view object exists, and goes back to None only after the reset below.
  view->destroy();
  EXPECT_EQ(network.bannerStatus(AdPosition::BottomLeft), Status::Destroyed);
  log.clear();

  view->hide();
  view->destroy();
  view->load(AdRequest::makeDefault());
  now = 5.0;
  EXPECT_TRUE(log.entries().empty());
  EXPECT_EQ(network.bannerStatus(AdPosition::BottomLeft), Status::Destroyed);

  view.reset();
  EXPECT_EQ(network.bannerStatus(AdPosition::BottomLeft), Status::None);
  EXPECT_EQ(network.liveBanners(), 0);
}

TEST_F(SimulatedAdNetworkTest, DroppedBannerLeavesTheScreen) {
  auto older = network.createBanner("unit/a", AdSize::standard(), AdPosition::Top);
  older->load(AdRequest::makeDefault());
  now = 1.0;
  auto newer = network.createBanner("unit/b", AdSize::smart(), AdPosition::Top);
  newer->load(AdRequest::makeDefault());
  // The clock stays at 1 s, so the newer view never finishes loading. It hides the older, already
  // displayed one from the status query, and dropping it brings that one back.
  EXPECT_EQ(network.bannerStatus(AdPosition::Top), Status::Loading) << "the newest view counts";

  newer.reset();
  EXPECT_EQ(network.bannerStatus(AdPosition::Top), Status::Displayed);
  older.reset();
  EXPECT_EQ(network.bannerStatus(AdPosition::Top), Status::None);
  EXPECT_TRUE(network.banners().empty());
}

// Checks that replaced ads leave nothing behind in the network's counts. The shows fall on i = 0,
// 3, up to 999, which makes 334, and the first pass has no old banner to destroy, which makes 999
// destroys. The last interstitial has been shown and still counts as live, so the count follows
// the objects, not their readiness.
TEST_F(SimulatedAdNetworkTest, AThousandReplacementsLeaveOneLiveAdOfEachKind) {
  std::unique_ptr<InterstitialAd> slot;
  std::unique_ptr<BannerView> corner;
  for (int i = 0; i < 1000; ++i) {
    // The interstitial manager drops a pending ad when it requests the slot again.
    slot = network.createInterstitial("unit/i", 1);
    slot->load(AdRequest::makeDefault());
    if (i % 3 == 0) {
      now += 1.0;
      slot->show();
    }
    // The banner manager destroys the old view before it creates the next one.
    if (corner) corner->destroy();
    corner = network.createBanner("unit/b", AdSize::mediumRectangle(), AdPosition::BottomLeft);
    corner->load(AdRequest::makeDefault());
  }
  EXPECT_EQ(network.liveInterstitials(), 1);
  EXPECT_EQ(network.liveBanners(), 1);
  ASSERT_EQ(network.banners().size(), 1u);
  EXPECT_EQ(network.banners()[0].position, AdPosition::BottomLeft);
  EXPECT_EQ(log.count("interstitial-load"), 1000);
  EXPECT_EQ(log.count("interstitial-show"), 334);
  EXPECT_EQ(log.count("banner-destroy"), 999);

  slot.reset();
  corner.reset();
  EXPECT_EQ(network.liveInterstitials(), 0);
  EXPECT_EQ(network.liveBanners(), 0);
}

// A network made before the engine that will own it: nowhere to log and a clock at 0 s until it
// is attached, then the attached log and clock rule (a load asked for at 0 s is due at 1 s).
TEST(SimulatedAdNetworkLifetime, UnattachedNetworkWaitsForItsLogAndClock) {
  EventLog log;
  double now = 0.0;
  SimulatedAdNetwork network;
  network.initialize(nullptr);
  auto banner = network.createBanner("unit/b", AdSize::standard(), AdPosition::Top);
  banner->load(AdRequest::makeDefault());
  EXPECT_EQ(network.bannerStatus(AdPosition::Top), Status::Loading);

  network.attach(log, [&now] { return now; });
  // The earlier initialize and createBanner calls are not replayed into the log on attaching; only
  // later requests, such as the hide below, appear in it.
  EXPECT_TRUE(log.entries().empty());
  EXPECT_EQ(network.bannerStatus(AdPosition::Top), Status::Loading);
  now = 1.0;
  EXPECT_EQ(network.bannerStatus(AdPosition::Top), Status::Displayed);
  banner->hide();
  EXPECT_EQ(log.take(), (Lines{"banner-hide Top"}));
}

TEST(SimulatedAdNetworkLifetime, AdsOutlivingTheNetworkTurnInert) {
  EventLog log;
  double now = 0.0;
  auto network = std::make_unique<SimulatedAdNetwork>(log, [&now] { return now; });
  auto ad = network->createInterstitial("unit/i", 1);
  ad->load(AdRequest::makeDefault());
  auto banner = network->createBanner("unit/b", AdSize::standard(), AdPosition::Top);
  banner->load(AdRequest::makeDefault());
  now = 1.0;
  ASSERT_TRUE(ad->isLoaded());
  // The network goes first while both ads are loaded and still held. Each later call, and the
  // destruction of the ads at the end, must therefore manage without it: no log line, and an ad
  // that was ready now answers not loaded.
  network.reset();
  log.clear();

  EXPECT_FALSE(ad->isLoaded());
  ad->show();
  ad->load(AdRequest::makeDefault());
  banner->hide();
  banner->destroy();
  EXPECT_TRUE(log.entries().empty());
  ad.reset();
  banner.reset();
}

}  // namespace
}  // namespace nh
