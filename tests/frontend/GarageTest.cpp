#include <algorithm>
#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "frontend/Garage.h"
#include "platform/services/Device.h"
#include "platform/components/Text.h"
#include "state/PrefKeys.h"

namespace nh {

class GarageTest : public FrontendFixture {
 protected:
  // The one truck on display, or -1 when none or several are.
  int shownTruck() const {
    int shown = -1;
    for (std::size_t i = 0; i < behaviour<Garage>()->Vehicle.size(); ++i) {
      if (!behaviour<Garage>()->Vehicle[i]->activeInHierarchy()) continue;
      if (shown != -1) return -1;
      shown = static_cast<int>(i);
    }
    return shown;
  }
  std::string text(std::string_view path) const { return at(path).get<Text>()->text; }
  int priceOf(int index) const {
    return behaviour<Garage>()->VehiclePrice[static_cast<std::size_t>(index)];
  }
  void own(int index) { prefs().setInt(keys::numbered(keys::VehiclePrefix, index), 1); }
  bool owns(int index) { return prefs().getInt(keys::numbered(keys::VehiclePrefix, index)) == 1; }
  int clicks() {
    const auto played = events("audio-play");
    return static_cast<int>(std::count(played.begin(), played.end(), "audio-play /Garage click"));
  }
  // Shows truck `index` with the next button.
  void browseTo(int index) {
    while (Garage::_index != index) click("/Canvas/Next");
  }
  // Owned: blank price and the select button; not owned: the price and the buy button.
  void expectOwnedView(bool owned, int index) {
    EXPECT_EQ(active("/Canvas/Select"), owned);
    EXPECT_EQ(active("/Canvas/Buy"), !owned);
    EXPECT_EQ(text("/Canvas/Price"), owned ? " " : std::to_string(priceOf(index)));
  }
};

// A new player: vehicle 0 shown and owned, no cash; every visit starts at vehicle 0.
TEST_F(GarageTest, FreshStore) {
  Garage::_index = 3;  // chosen at an earlier visit
  device().setSleepTimeoutSeconds(30);
  load("Garage");
  EXPECT_EQ(Garage::_index, 0);
  EXPECT_EQ(shownTruck(), 0);
  expectOwnedView(true, 0);
  EXPECT_EQ(text("/Canvas/Coins"), "0");
  EXPECT_TRUE(owns(0));
  EXPECT_TRUE(device().sleepsNever());
  click("/Canvas/Next");
  expectOwnedView(false, 1);
}

// Vehicle 0 free; the dearest reachable after about thirty completions at 500 coins each.
TEST_F(GarageTest, PricesMakeTheEconomyWork) {
  load("Garage");
  const auto& prices = behaviour<Garage>()->VehiclePrice;
  ASSERT_GE(prices.size(), behaviour<Garage>()->Vehicle.size());
  EXPECT_EQ(prices[0], 0);
  EXPECT_TRUE(std::is_sorted(prices.begin(), prices.end()));
  const int dearest = *std::max_element(prices.begin(), prices.end());
  EXPECT_GE(dearest, 25 * 500);
  EXPECT_LE(dearest, 35 * 500);
}

// A purchase succeeds with exactly the price and leaves 0; one coin short changes nothing.
TEST_F(GarageTest, PurchaseAtTheBoundary) {
  struct Case {
    int shortBy;  // coins below the price
    bool bought;
  };
  const Case cases[] = {
      {0, true},   // cash equals the price
      {1, false},  // one coin short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shortBy);
    restart(true);
    load("Garage");
    const int price = priceOf(2);
    ASSERT_GT(price, 0);
    prefs().setInt(keys::TotalCash, price - c.shortBy);
    browseTo(2);
    click("/Canvas/Buy");
    EXPECT_EQ(prefs().getInt(keys::TotalCash), c.bought ? 0 : price - c.shortBy);
    EXPECT_EQ(prefs().hasKey("Vehicle2"), c.bought);
    EXPECT_EQ(active("/Canvas/Bought"), c.bought);
    EXPECT_EQ(active("/Canvas/NoCash"), !c.bought);
    expectOwnedView(c.bought, 2);
    EXPECT_EQ(text("/Canvas/Coins"), std::to_string(c.bought ? 0 : price - c.shortBy));
    EXPECT_EQ(shownTruck(), 2);
  }
}

// An owned truck is not bought again: only the view refreshes and the click sounds.
TEST_F(GarageTest, BuyOnAnOwnedTruck) {
  prefs().setInt(keys::TotalCash, 100000);
  own(3);
  load("Garage");
  browseTo(3);
  events();
  behaviour<Garage>()->Buy();
  EXPECT_EQ(prefs().getInt(keys::TotalCash), 100000);
  EXPECT_FALSE(active("/Canvas/Bought"));
  EXPECT_FALSE(active("/Canvas/NoCash"));
  EXPECT_EQ(clicks(), 1);
}

// Next and previous wrap around the five trucks, one truck shown at a time, each with a click.
TEST_F(GarageTest, NextAndPreviousWrap) {
  struct Case {
    const char* control;
    std::vector<int> shown;  // index after each press, from vehicle 0
  };
  const Case cases[] = {
      {"/Canvas/Next", {1, 2, 3, 4, 0}},      // the last wraps to 0
      {"/Canvas/Previous", {4, 3, 2, 1, 0}},  // 0 wraps to the last
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    load("Garage");
    events();
    for (int expected : c.shown) {
      click(c.control);
      EXPECT_EQ(Garage::_index, expected);
      EXPECT_EQ(shownTruck(), expected);
    }
    EXPECT_EQ(clicks(), static_cast<int>(c.shown.size()));
  }
}

TEST_F(GarageTest, SingleTruckGarage) {
  loadEdited("Garage", [](nlohmann::json& j) {
    auto& garage = *component(j, "Garage");
    garage["Vehicle"] = nlohmann::json::array({"/Turntable/Truck0"});
    garage["VehiclePrice"] = nlohmann::json::array({0});
  });
  for (const char* control : {"/Canvas/Next", "/Canvas/Previous", "/Canvas/Next"}) {
    click(control);
    EXPECT_EQ(Garage::_index, 0);
    EXPECT_EQ(shownTruck(), 0);
  }
}

// "UnlockAllCars" 1 owns every truck at the next start, and the marks stay after the key goes.
TEST_F(GarageTest, UnlockAllCars) {
  prefs().setInt(keys::UnlockAllCars, 1);
  load("Garage");
  const int count = static_cast<int>(behaviour<Garage>()->Vehicle.size());
  for (int i = 0; i < count; ++i) EXPECT_TRUE(owns(i)) << i;
  EXPECT_FALSE(owns(count)) << "only the trucks of the list";
  click("/Canvas/Previous");
  expectOwnedView(true, count - 1);

  prefs().deleteKey(keys::UnlockAllCars);
  restart();
  load("Garage");
  click("/Canvas/Previous");
  expectOwnedView(true, count - 1);
}

// Each attempt starts its own 2 s panel sequence; an earlier one still running closes the
// panels when it ends, even a panel opened by a later attempt.
TEST_F(GarageTest, PanelSequencesOverlap) {
  load("Garage");
  browseTo(1);
  click("/Canvas/Buy");  // no cash
  EXPECT_TRUE(active("/Canvas/NoCash"));
  advance(1.5);
  prefs().setInt(keys::TotalCash, priceOf(1));
  click("/Canvas/Buy");  // now it succeeds
  EXPECT_TRUE(active("/Canvas/Bought"));
  advance(0.4);
  EXPECT_TRUE(active("/Canvas/Bought"));
  advance(0.2);  // 2 s after the first attempt
  EXPECT_FALSE(active("/Canvas/Bought"));
  EXPECT_FALSE(active("/Canvas/NoCash"));

  advance(1.5);  // the second attempt's sequence ends too
  browseTo(2);
  click("/Canvas/Buy");  // an attempt alone: the panel stays its full 2 s
  advance(1.9);
  EXPECT_TRUE(active("/Canvas/NoCash"));
  advance(0.2);
  EXPECT_FALSE(active("/Canvas/NoCash"));
}

TEST_F(GarageTest, OkClosesThePanels) {
  load("Garage");
  browseTo(4);
  click("/Canvas/Buy");
  events();
  click("/Canvas/NoCash/Ok");
  EXPECT_FALSE(active("/Canvas/NoCash"));
  EXPECT_FALSE(active("/Canvas/Bought"));
  EXPECT_EQ(clicks(), 1);
}

// Select drives the shown truck: the mode selection opens with it selected.
TEST_F(GarageTest, SelectKeepsTheTruck) {
  own(2);
  load("Garage");
  browseTo(2);
  events();
  click("/Canvas/Select");
  EXPECT_EQ(scene(), "Modes_Selection");
  EXPECT_EQ(Garage::_index, 2);
  EXPECT_EQ(clicks(), 1);
}

// Leaving by a back operation never keeps an unowned truck selected; an owned one stays.
TEST_F(GarageTest, BackNeverLeavesAnUnownedTruckSelected) {
  struct Case {
    bool viaButton;  // the back button (BackButtone), or the spaced-name `Back`
    bool owned;      // is the shown truck 2 owned
    int selected;    // Garage::_index afterwards
    const char* scene;
  };
  const Case cases[] = {
      {true, false, 0, "MainMenu"},
      {true, true, 2, "MainMenu"},
      {false, false, 0, "Garage"},  // "Main Menu" is not in the build: an error line, no load
      {false, true, 2, "Garage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.viaButton ? "BackButtone" : "Back") +
                 (c.owned ? " owned" : " not owned"));
    restart(true);
    if (c.owned) own(2);
    load("Garage");
    browseTo(2);
    if (c.viaButton) {
      click("/Canvas/Back");
    } else {
      behaviour<Garage>()->Back();
      engine->flush();
    }
    EXPECT_EQ(Garage::_index, c.selected);
    EXPECT_EQ(scene(), c.scene);
    EXPECT_EQ(errorsText().find("Main Menu") != std::string::npos, !c.viaButton);
  }
}

}  // namespace nh
