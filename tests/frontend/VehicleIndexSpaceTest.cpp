// Cross-scene check of the vehicle index space: the garage (Garage.json), the mission scene
// (scene_night.json) and the parking scene (scenenightParking.json) must list the same trucks. A
// scene file edited on its own (a truck added to one of them only) fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace nh {

namespace {

nlohmann::json readScene(const std::string& file) {
  std::ifstream in(std::string(NH_SOURCE_DIR) + "/assets/scenes/" + file);
  return nlohmann::json::parse(in, nullptr, false);
}

// Length of the array `field` of the first component of class `type` in the scene's tree, or -1.
int arrayLength(const nlohmann::json& scene, std::string_view type, std::string_view field) {
  std::function<int(const nlohmann::json&)> visit = [&](const nlohmann::json& o) {
    if (o.contains("components")) {
      for (const auto& c : o["components"]) {
        if (c.value("type", "") == type) {
          const auto it = c.find(field);
          return it != c.end() && it->is_array() ? static_cast<int>(it->size()) : -1;
        }
      }
    }
    if (o.contains("children")) {
      for (const auto& child : o["children"]) {
        if (int n = visit(child); n != -1) return n;
      }
    }
    return -1;
  };
  if (!scene.is_object() || !scene.contains("objects")) return -1;
  for (const auto& root : scene["objects"]) {
    if (int n = visit(root); n != -1) return n;
  }
  return -1;
}

}  // namespace

// One vehicle index space: the garage's trucks and prices and the truck arrays of both driving
// scenes have the same length (and order, which the scene files' comments keep).
TEST(VehicleIndexSpace, GarageAndDrivingScenesAgree) {
  const int garage = arrayLength(readScene("Garage.json"), "Garage", "Vehicle");
  ASSERT_EQ(garage, 5);
  EXPECT_GE(arrayLength(readScene("Garage.json"), "Garage", "VehiclePrice"), garage);
  EXPECT_EQ(arrayLength(readScene("scene_night.json"), "GameManager", "Player"), garage)
      << "GameManager.Player in scene_night.json";
  EXPECT_EQ(arrayLength(readScene("scenenightParking.json"), "GameManagerParking", "Player"),
            garage)
      << "GameManagerParking.Player in scenenightParking.json";
}

}  // namespace nh

namespace nh {

// Every level button selects a level the driving scene holds: a screen offers one button more
// than its unlock array (the first level is open from the start), and as many as the scene's
// level array of that family.
TEST(LevelIndexSpace, LevelScreensAndDrivingScenesAgree) {
  struct Case {
    const char* screenFile;
    const char* screenClass;
    const char* drivingFile;
    const char* managerClass;
    const char* levelsField;
  };
  const Case cases[] = {
      {"Level_Selection.json", "LevelSelection", "scene_night.json", "GameManager", "Level"},
      {"Level_Selection_School.json", "LevelSelectionM3", "scene_night.json", "GameManager",
       "levelM3"},
      {"Level_Selection_Parking.json", "LevelSelection_Parking", "scenenightParking.json",
       "GameManagerParking", "Levels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screenFile);
    const int unlockable = arrayLength(readScene(c.screenFile), c.screenClass, "UnLockbtn");
    ASSERT_GE(unlockable, 0);
    EXPECT_EQ(unlockable + 1, arrayLength(readScene(c.drivingFile), c.managerClass, c.levelsField));
  }
}

}  // namespace nh
