#include <string>
#include <vector>

#include "GameFixture.h"
#include "audio/SoundManager.h"
#include "platform/components/AudioSource.h"
#include "state/PrefKeys.h"
#include "state/Services.h"

namespace nh {
namespace {

// The music manager as the boot screen holds it (clips "menu_theme", "parking_theme",
// "menu_sound", "offroad_complete").
class SoundManagerTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    load("loadingscene1");
    ASSERT_NE(SoundManager::Instance, nullptr);
    events();
  }
  SoundManager& manager() { return *SoundManager::Instance; }
  AudioSource& source() { return *manager().object()->get<AudioSource>(); }
  void call(void (SoundManager::*op)()) { request(op); }
};

// Each operation assigns its clip, then plays or stops only while "Music" reads 0; StopMusic stops
// whatever the switch says.
TEST_F(SoundManagerTest, OperationsHonourTheSoundSwitch) {
  struct Case {
    const char* name;
    void (SoundManager::*op)();
    const char* clip;  // assigned afterwards ("" for none)
    bool plays;        // with "Music" on: play (true) or stop (false)
  };
  const Case cases[] = {
      {"PlaymenuSound", &SoundManager::PlaymenuSound, "menu_sound", true},
      {"PlaymenuSoundoff", &SoundManager::PlaymenuSoundoff, "menu_sound", false},
      {"PlayMenuMusic", &SoundManager::PlayMenuMusic, "menu_theme", true},
      {"CompSound", &SoundManager::CompSound, "offroad_complete", true},
      {"CompSoundOff", &SoundManager::CompSoundOff, "offroad_complete", false},
      {"PlayGameMusic1", &SoundManager::PlayGameMusic1, "parking_theme", true},
      {"PlayGameMusic1off", &SoundManager::PlayGameMusic1off, "parking_theme", false},
  };
  for (int music : {0, 1, 2}) {  // on; off; any other value counts as off
    prefs().setInt(keys::Music, music);
    for (const auto& k : cases) {
      SCOPED_TRACE(std::string(k.name) + " with Music " + std::to_string(music));
      // Start from a different clip, playing, so both the assignment and the action show.
      source().clip = AudioClip{"other"};
      source().play();
      events();
      call(k.op);
      EXPECT_EQ(source().clip.name, k.clip);
      std::vector<std::string> expected;
      if (music == 0) {
        expected.push_back(k.plays ? "audio-play /SoundManager " + std::string(k.clip)
                                   : "audio-stop /SoundManager");
      }
      EXPECT_EQ(events("audio-play"),
                music == 0 && k.plays ? expected : std::vector<std::string>{});
      EXPECT_EQ(events("audio-stop"),
                music == 0 && !k.plays ? expected : std::vector<std::string>{});
      // Off: a playing source keeps playing with its new clip assigned.
      EXPECT_EQ(source().isPlaying(), music != 0 || k.plays);
    }
    source().play();
    call(&SoundManager::StopMusic);
    EXPECT_FALSE(source().isPlaying());
  }
}

// The completion sound replaces the mission track on the one source.
TEST_F(SoundManagerTest, CompletionSoundReplacesTrack) {
  prefs().setInt(keys::Music, 0);
  call(&SoundManager::PlaymenuSound);
  call(&SoundManager::CompSound);
  EXPECT_EQ(events("audio-play"), (std::vector<std::string>{"audio-play /SoundManager menu_sound",
                                                            "audio-play /SoundManager "
                                                            "offroad_complete"}));
  EXPECT_EQ(source().clip.name, "offroad_complete");
  EXPECT_TRUE(source().isPlaying());
}

// Loading the manager's scene again leaves Instance on the first manager; both survive.
TEST_F(SoundManagerTest, SecondManagerDoesNotTakeInstance) {
  SoundManager* first = SoundManager::Instance;
  load("loadingscene1");
  EXPECT_EQ(SoundManager::Instance, first);
  int managers = 0;
  for (const auto& root : engine->survivors().roots())
    managers += root->get<SoundManager>() != nullptr;
  EXPECT_EQ(managers, 2);
  prefs().setInt(keys::Music, 0);
  events();
  call(&SoundManager::PlaymenuSound);
  EXPECT_EQ(events("audio-play").size(), 1u);
  EXPECT_TRUE(first->object()->get<AudioSource>()->isPlaying());
}

}  // namespace
}  // namespace nh
