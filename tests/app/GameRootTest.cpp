#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "app/GameRoot.h"
#include "backends/bullet/BulletPhysics.h"
#include "backends/headless/HeadlessAudio.h"
#include "backends/headless/HeadlessInput.h"
#include "backends/headless/HeadlessRenderer.h"
#include "platform/core/Engine.h"
#include "platform/kits/SimulatedAdNetwork.h"
#include "platform/services/MemoryPreferenceStore.h"
#include "platform/services/PlayerSettings.h"

namespace nh {
namespace {

// A run without a window or a player (the console's): the game's classes and scenes on the
// Bullet world, the headless rest, and the store, network and settings it was given.
TEST(GameRoot, AHeadlessRunGetsTheGamesWorldAndWhatItWasGiven) {
  auto store = std::make_unique<MemoryPreferenceStore>();
  PreferenceStore* given = store.get();
  auto ads = std::make_shared<SimulatedAdNetwork>();
  PlayerSettings settings;
  GameRoot::Parts parts;
  parts.assetsDir = NH_SOURCE_DIR "/assets";
  parts.prefs = std::move(store);
  parts.ads = ads;
  parts.settings = &settings;
  std::string error;
  GameRoot root(std::move(parts), error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(root.window(), nullptr);
  EXPECT_EQ(root.renderer(), nullptr);
  Engine& engine = root.engine();
  EXPECT_NE(dynamic_cast<BulletPhysics*>(&engine.physics()), nullptr);
  EXPECT_NE(dynamic_cast<HeadlessAudio*>(&engine.audio()), nullptr);
  EXPECT_NE(dynamic_cast<HeadlessRenderer*>(&engine.renderer()), nullptr);
  EXPECT_EQ(&engine.prefs(), given);
  EXPECT_EQ(&engine.adNetwork(), ads.get());
  EXPECT_EQ(&engine.settings(), &settings);
  EXPECT_TRUE(engine.headless());
  EXPECT_GT(engine.scenes().buildList().size(), 0u);
  EXPECT_TRUE(engine.loadSceneNow(0));
}

}  // namespace
}  // namespace nh
