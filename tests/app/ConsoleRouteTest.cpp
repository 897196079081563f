#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Console.h"
#include "backends/headless/HeadlessConfig.h"
#include "platform/core/Engine.h"
#include "platform/kits/SimulatedAdNetwork.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

// Two scenes in a folder of their own: "Routes" with routes that are off, disabled and on (in
// that scene order), and "Bare" with none.
fs::path writeScenes() {
  std::string pattern = (fs::temp_directory_path() / "nh-route-XXXXXX").string();
  EXPECT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path dir = pattern;
  std::ofstream(dir / "build.json") << R"({"scenes": [{"name": "Routes", "file": "Routes.json"},
                                                     {"name": "Bare", "file": "Bare.json"}]})";
  std::ofstream(dir / "Routes.json") << R"({"objects": [
    {"name": "Hidden", "active": false, "components": [{"type": "Route", "points": [[9, 0, 9]]}]},
    {"name": "Parent", "active": false, "children": [
      {"name": "Child", "components": [{"type": "Route", "points": [[8, 0, 8]]}]}]},
    {"name": "Disabled", "components": [{"type": "Route", "enabled": false,
                                         "points": [[7, 0, 7]]}]},
    {"name": "Level", "components": [{"type": "Route", "points": [[0, 0.5, 10], [-2.5, 0, 30]]}]},
    {"name": "Later", "components": [{"type": "Route", "points": [[6, 0, 6]]}]}]})";
  std::ofstream(dir / "Bare.json") << R"({"objects": [{"name": "Camera"}]})";
  return dir;
}

std::string run(const std::string& script) {
  const fs::path dir = writeScenes();
  EngineConfig config = headlessConfig();
  config.scenesDir = dir.string();
  Engine engine{std::move(config)};
  engine.events().setEchoErrors(false);
  Console console{engine, engine.adNetwork()};
  std::istringstream in{script};
  std::ostringstream out;
  console.run(in, out);
  fs::remove_all(dir);
  return out.str();
}

TEST(ConsoleRouteTest, PrintsTheFirstActiveRouteOnTheGroundOrNone) {
  EXPECT_EQ(run("get route\n"  // no scene yet
                "load Routes\n"
                "get route\n"
                "load Bare\n"
                "get route\n"),
            "none\n"
            "0 10 -2.5 30\n"  // X Z of each point; inactive and disabled routes are passed over
            "none\n");
}

// Routes switched on by the game after the level's own, earlier in scene order: `get route`
// prints the earliest, not the one switched on first or last.
TEST(ConsoleRouteTest, AnEarlierRouteSwitchedOnLaterComesFirst) {
  const fs::path dir = writeScenes();
  EngineConfig config = headlessConfig();
  config.scenesDir = dir.string();
  Engine engine{std::move(config)};
  engine.events().setEchoErrors(false);
  Console console{engine, engine.adNetwork()};
  const auto say = [&console](const std::string& line) {
    std::istringstream in{line + "\n"};
    std::ostringstream out;
    console.run(in, out);
    return out.str();
  };
  say("load Routes");
  ASSERT_EQ(say("get route"), "0 10 -2.5 30\n");
  engine.activeScene()->find("/Parent")->setActive(true);
  EXPECT_EQ(say("get route"), "8 8\n");  // the child of the second root
  engine.activeScene()->find("/Hidden")->setActive(true);
  EXPECT_EQ(say("get route"), "9 9\n");  // the first root
  engine.activeScene()->find("/Parent")->setActive(false);
  EXPECT_EQ(say("get route"), "9 9\n");
  engine.activeScene()->find("/Hidden")->setActive(false);
  EXPECT_EQ(say("get route"), "0 10 -2.5 30\n");
  fs::remove_all(dir);
}

TEST(ConsoleRouteTest, TakesNoMoreWords) {
  const std::string out = run("load Routes\nget route /Level\n");
  EXPECT_NE(out.find("error: "), std::string::npos) << out;
  EXPECT_NE(out.find("get route"), std::string::npos) << out;
}

}  // namespace
}  // namespace nh
