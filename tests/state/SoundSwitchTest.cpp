// The sound switch restores the listener volume: directly, and at the start of the scenes that
// follow a muted level completion.
#include "GameFixture.h"
#include "state/PrefKeys.h"
#include "state/SoundSwitch.h"

namespace nh {
namespace {

class SoundSwitchTest : public GameFixture {};

TEST_F(SoundSwitchTest, VolumeFollowsTheSwitch) {
  struct Case {
    int music;  // "Music", or -1 for a missing key
    float volume;
  } cases[] = {
      {keys::kMusicOn, 1},   // sound on
      {keys::kMusicOff, 0},  // sound off
      {-1, 1},               // never set: reads 0, on
      {7, 0},                // any other value counts as off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.music);
    if (c.music < 0) {
      prefs().deleteKey(keys::Music);
    } else {
      prefs().setInt(keys::Music, c.music);
    }
    engine->setListenerVolume(0.5f);
    applySoundSwitch(*engine);
    EXPECT_EQ(engine->listenerVolume(), c.volume);
  }
}

TEST_F(SoundSwitchTest, MissionAndModeSelectionStartsRestoreAMutedCompletion) {
  struct Case {
    const char* scene;
    int music;
    float volume;
  } cases[] = {
      {"scene_night", keys::kMusicOn, 1},
      {"scene_night", keys::kMusicOff, 0},
      {"Modes_Selection", keys::kMusicOn, 1},
      {"Modes_Selection", keys::kMusicOff, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " with Music " + std::to_string(c.music));
    prefs().setInt(keys::Music, c.music);
    prefs().setInt(keys::Modes, 9);                          // a mission scene that sets up nothing
    engine->setListenerVolume(c.volume == 1 ? 0.0f : 1.0f);  // what the last scene left
    load(c.scene);
    EXPECT_EQ(engine->listenerVolume(), c.volume);
  }
}

}  // namespace
}  // namespace nh
