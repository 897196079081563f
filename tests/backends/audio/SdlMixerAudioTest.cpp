#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <sstream>

#include "TestHelpers.h"
#include "backends/audio/SdlMixerAudio.h"
#include "backends/audio/SoundPlacement.h"
#include "backends/bullet/BulletPhysics.h"
#include "backends/headless/HeadlessConfig.h"
#include "platform/EngineFixture.h"
#include "platform/components/AudioListener.h"
#include "platform/components/AudioSource.h"
#include "platform/core/SceneLoader.h"
#include "platform/kits/VehicleController.h"
#include "platform/ui/UiClasses.h"

namespace nh {
namespace {

using ::testing::HasSubstr;

// A listener at the origin facing +Z, sources along +X, and a truck.
constexpr std::string_view kScene = R"({"objects": [
  {"name": "Ear", "components": [{"type": "AudioListener"}]},
  {"name": "Voice", "components": [{"type": "AudioSource", "clip": "vo_go"}]},
  {"name": "Click", "components": [{"type": "AudioSource", "clip": "click", "loop": true}]},
  {"name": "Near", "position": [4, 0, 0],
   "components": [{"type": "AudioSource", "clip": "truck_horn", "loop": true, "spatial": true}]},
  {"name": "Far", "position": [40, 0, 0],
   "components": [{"type": "AudioSource", "clip": "truck_horn", "loop": true, "spatial": true,
                   "volume": 0.5}]},
  {"name": "Missing", "components": [{"type": "AudioSource", "clip": "no_such_clip"}]},
  {"name": "Truck", "components": [{"type": "Rigidbody"}, {"type": "VehicleController"}]},
  {"name": "Line", "components": [{"type": "AudioSource", "clip": "vo_turn_left"},
                                  {"type": "Caption", "text": "Turn left.", "seconds": 2}]}
]})";

class SdlMixerAudioTest : public enginetest::EngineFixture {
 protected:
  void SetUp() override {
    moreClasses = registerUiClasses;  // the captions
    restart();
    run(kScene);
  }
  // A real mixer with no sound card; a case may choose another driver.
  const test::ScopedEnv audioDriver_{"SDL_AUDIODRIVER", "dummy"};

  std::unique_ptr<SdlMixerAudio> open() {
    auto audio = std::make_unique<SdlMixerAudio>(NH_SOURCE_DIR "/assets/audio", messages_);
    audio->componentActivated(*at("/Ear").get<AudioListener>());
    return audio;
  }
  AudioSource& source(std::string_view path) { return *at(path).get<AudioSource>(); }
  // A frame's update, with what the engine hands over of its current truck.
  void update(SdlMixerAudio& audio) { audio.update(engine->vehicleSound()); }
  long lines() const {
    const std::string s = messages_.str();
    return std::count(s.begin(), s.end(), '\n');
  }

  std::ostringstream messages_;
};

TEST_F(SdlMixerAudioTest, EverySourcePlaysItsOwnClipUntilStopped) {
  auto audio = open();
  ASSERT_TRUE(audio->hasDevice()) << messages_.str();
  audio->play(source("/Voice"));
  audio->play(source("/Click"));
  EXPECT_EQ(audio->playingClip(source("/Voice")), "vo_go");
  EXPECT_EQ(audio->playingClip(source("/Click")), "click");
  EXPECT_TRUE(audio->playing(source("/Click")));
  audio->stop(source("/Voice"));
  EXPECT_FALSE(audio->playing(source("/Voice")));
  EXPECT_EQ(audio->playingClip(source("/Voice")), "");
  EXPECT_EQ(audio->playingClip(source("/Click")), "click");  // the other goes on
  // A source switched off by the game goes quiet.
  audio->componentDeactivated(source("/Click"));
  EXPECT_FALSE(audio->playing(source("/Click")));
  EXPECT_EQ(messages_.str(), "");
}

// Wired into an engine: the game's own plays, stops, switches and listener volume reach the mixer.
TEST_F(SdlMixerAudioTest, TheEngineDrivesItThroughItsSourcesAndHooks) {
  EngineConfig config = headlessConfig();
  auto owned = std::make_unique<SdlMixerAudio>(NH_SOURCE_DIR "/assets/audio", messages_);
  SdlMixerAudio& audio = *owned;
  config.audio = std::move(owned);
  config.registerClasses = registerUiClasses;
  Engine engine(std::move(config));
  SceneLoader loader(engine);
  auto result = loader.loadText(kScene, "audio.json", "Audio", -1);
  ASSERT_TRUE(result.scene);
  engine.runScene(std::move(result.scene));
  AudioSource& click = *engine.activeScene()->find("/Click")->get<AudioSource>();
  AudioSource& near = *engine.activeScene()->find("/Near")->get<AudioSource>();
  click.play();
  near.play();
  EXPECT_EQ(audio.playingClip(click), "click");
  engine.setListenerVolume(0.5f);
  engine.runFrame();
  EXPECT_EQ(audio.channelVolume(click), 64);
  EXPECT_EQ(audio.channelVolume(near), 64);  // the listener hook placed it 4 m away: full
  click.setEnabled(false);
  EXPECT_FALSE(audio.playing(click));
  engine.activeScene()->find("/Near")->setActive(false);
  EXPECT_FALSE(audio.playing(near));
  EXPECT_EQ(messages_.str(), "");
}

TEST_F(SdlMixerAudioTest, VolumesMultiplyAndWorldSoundsFadeWithDistance) {
  auto audio = open();
  ASSERT_TRUE(audio->hasDevice()) << messages_.str();
  struct Row {
    const char* why;
    float listener, master;
    const char* path;
    float expected;  // share of full channel volume
  };
  const Row rows[] = {
      {"plain source", 1, 1, "/Click", 1},
      {"sound switch off", 0, 1, "/Click", 0},
      {"master volume", 1, 0.5f, "/Click", 0.5f},
      {"both", 0.5f, 0.5f, "/Click", 0.25f},
      {"near world sound: full", 1, 1, "/Near", 1},
      // 40 m: 8/40 of the near volume, eased toward silence at 200 m, times its own 0.5.
      {"far world sound", 1, 1, "/Far", 0.5f * 8 / 40 * 160 / 192},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    audio->setListenerVolume(row.listener);
    audio->setMasterVolume(row.master);
    audio->play(source(row.path));
    EXPECT_EQ(audio->channelVolume(source(row.path)), std::lround(row.expected * 128));
    // The volume follows later changes at the next update.
    audio->setListenerVolume(0);
    update(*audio);
    EXPECT_EQ(audio->channelVolume(source(row.path)), 0);
  }
}

// A spoken line (a captioned source) lowers the steady loops heard everywhere (the music) while
// it plays, quickly, and lets them back up slowly once it is stopped; it keeps its own volume, and
// a world sound is not lowered.
TEST_F(SdlMixerAudioTest, MusicGivesWayToASpokenLine) {
  auto audio = open();
  ASSERT_TRUE(audio->hasDevice()) << messages_.str();
  AudioSource &music = source("/Click"), &world = source("/Near"), &line = source("/Line");
  audio->play(music);
  audio->play(world);
  const auto after = [&](double seconds) {  // frames of 1/60 s, the mixer updated after each
    for (int i = 0; i < std::lround(seconds * 60); ++i) {
      frames(1);
      update(*audio);
    }
  };
  after(0.1);
  EXPECT_EQ(audio->channelVolume(music), 128);
  audio->play(line);
  after(0.05);
  const int going = audio->channelVolume(music);
  EXPECT_LT(going, 128) << "not lowered at once";
  EXPECT_GT(going, std::lround(SdlMixerAudio::kVoiceDuck * 128)) << "a jump, not a fade";
  after(0.1);
  EXPECT_EQ(audio->channelVolume(music), std::lround(SdlMixerAudio::kVoiceDuck * 128));
  EXPECT_EQ(audio->channelVolume(line), 128);
  EXPECT_EQ(audio->channelVolume(world), 128);
  audio->stop(line);
  after(0.25);
  const int coming = audio->channelVolume(music);
  EXPECT_GT(coming, std::lround(SdlMixerAudio::kVoiceDuck * 128));
  EXPECT_LT(coming, 128) << "back at once";
  after(0.3);
  EXPECT_EQ(audio->channelVolume(music), 128);
}

TEST_F(SdlMixerAudioTest, AClipThatCannotBeReadIsReportedOnceAndStaysSilent) {
  auto audio = open();
  audio->play(source("/Missing"));
  audio->play(source("/Missing"));
  EXPECT_FALSE(audio->playing(source("/Missing")));
  EXPECT_EQ(lines(), 1) << messages_.str();
  EXPECT_THAT(messages_.str(), HasSubstr("no_such_clip"));
}

TEST_F(SdlMixerAudioTest, WithoutADeviceTheGameGoesOnSilentAfterOneMessage) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  auto audio = open();
  EXPECT_FALSE(audio->hasDevice());
  EXPECT_EQ(lines(), 1) << messages_.str();
  EXPECT_THAT(messages_.str(), HasSubstr("without sound"));
  // The game still sees its sources play and stop.
  audio->play(source("/Voice"));
  update(*audio);
  EXPECT_TRUE(audio->playing(source("/Voice")));
  audio->stop(source("/Voice"));
  EXPECT_FALSE(audio->playing(source("/Voice")));
}

TEST_F(SdlMixerAudioTest, TheTruckSoundsFollowItsSpeedIndicatorsAndStops) {
  auto audio = open();
  ASSERT_TRUE(audio->hasDevice()) << messages_.str();
  auto& truck = *at("/Truck").get<VehicleController>();
  truck.setSpeedOverride(0);
  update(*audio);
  EXPECT_TRUE(audio->enginePlaying());
  const float idle = audio->engineTone().pitch;
  truck.setSpeedOverride(40);
  frames(1);
  update(*audio);
  EXPECT_GT(audio->engineTone().pitch, idle);
  EXPECT_EQ(audio->crashesPlayed(), 0);

  // Indicator: a relay click every 0.4 s of real time.
  truck.setIndicator(Indicator::Left);
  for (int i = 0; i < 60; ++i) {  // one second of frames
    frames(1);
    update(*audio);
  }
  EXPECT_EQ(audio->ticksPlayed(), 3);  // at 0, 0.4 and 0.8 s
  truck.setIndicator(Indicator::Off);

  // From 40 to 0 km/h in one frame is a crash, and the truck at rest lets its air brakes out.
  truck.setSpeedOverride(0);
  frames(1);
  update(*audio);
  EXPECT_EQ(audio->crashesPlayed(), 1);
  EXPECT_EQ(audio->brakesPlayed(), 1);

  truck.stopEngine();
  update(*audio);
  EXPECT_FALSE(audio->enginePlaying());
}

// Where the physics reports contacts the crash is a knock, not a speed drop: a truck dropped onto
// the ground crashes once as it lands and is quiet at rest; a sudden stop with no contact (as a
// hard brake reads) plays nothing.
TEST_F(SdlMixerAudioTest, WithContactsTheCrashIsAKnockNotASpeedDrop) {
  EngineConfig config = headlessConfig();
  config.physics = std::make_unique<BulletPhysics>();
  auto owned = std::make_unique<SdlMixerAudio>(NH_SOURCE_DIR "/assets/audio", messages_);
  SdlMixerAudio& audio = *owned;
  config.audio = std::move(owned);
  config.registerClasses = registerUiClasses;
  Engine engine(std::move(config));
  SceneLoader loader(engine);
  auto result = loader.loadText(R"({"objects": [
    {"name": "Ear", "components": [{"type": "AudioListener"}]},
    {"name": "Ground", "position": [0, -1, 0], "components": [{"type": "BoxCollider", "size": [100, 2, 100]}]},
    {"name": "Truck", "position": [0, 3, 0], "components": [{"type": "Rigidbody", "mass": 9000},
      {"type": "BoxCollider", "size": [2.5, 3, 7]}, {"type": "VehicleController"}]}]})",
                                "crash.json", "Crash", -1);
  ASSERT_TRUE(result.scene) << result.errors.front();
  engine.runScene(std::move(result.scene));
  ASSERT_TRUE(audio.hasDevice()) << messages_.str();
  auto& truck = *engine.activeScene()->find("/Truck")->get<VehicleController>();
  for (int i = 0; i < 120; ++i) engine.runFrame();  // 2 s: the fall, the landing, at rest
  EXPECT_EQ(audio.crashesPlayed(), 1);
  truck.setSpeedOverride(40);
  engine.runFrame();
  truck.setSpeedOverride(0);
  engine.runFrame();
  EXPECT_EQ(audio.crashesPlayed(), 1);
}

TEST(SoundPlacementTest, FallOffAndSide) {
  struct Row {
    const char* why;
    Vec3 source;
    Quat facing;
    float gain, pan;
  };
  const Quat turnedRight = Quat::fromAxisAngle(Vec3::up(), 90);  // facing +X
  const Row rows[] = {
      {"at the ear", {0, 0, 0}, {}, 1, 0},
      {"near, ahead", {0, 0, 8}, {}, 1, 0},
      {"16 m to the right", {16, 0, 0}, {}, 0.5f * 184 / 192, 1},
      {"to the left", {-4, 0, 0}, {}, 1, -1},
      {"ahead when turned toward it", {16, 0, 0}, turnedRight, 0.5f * 184 / 192, 0},
      {"at the silent distance", {0, 0, 200}, {}, 0, 0},
      {"beyond it", {0, 0, 1000}, {}, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const SoundPlacement p = SoundPlacement::place({}, row.facing, row.source);
    EXPECT_NEAR(p.gain, row.gain, 1e-5);
    EXPECT_NEAR(p.pan, row.pan, 1e-5);
  }
}

TEST(EngineToneTest, PitchClimbsThroughEachGearAndDropsAtTheChange) {
  const float idle = EngineTone::at(0, 0).pitch;
  EXPECT_FLOAT_EQ(idle, 1);
  EXPECT_FLOAT_EQ(EngineTone::at(12, 0).pitch, EngineTone::kMaxPitch);  // top of first gear
  EXPECT_LT(EngineTone::at(13, 0).pitch, EngineTone::at(12, 0).pitch);  // into second
  EXPECT_LT(EngineTone::at(30, 0).pitch, EngineTone::at(40, 0).pitch);
  EXPECT_FLOAT_EQ(EngineTone::at(500, 0).pitch, EngineTone::kMaxPitch);  // flat out
  // The pedal revs the engine at rest and makes it louder; braking (negative) counts as pedal
  // only through its size, garbage as nothing.
  EXPECT_GT(EngineTone::at(0, 1).pitch, idle);
  EXPECT_GT(EngineTone::at(20, 1).volume, EngineTone::at(20, 0).volume);
  EXPECT_FLOAT_EQ(EngineTone::at(NAN, NAN).pitch, idle);
  EXPECT_FLOAT_EQ(EngineTone::at(-5, 0).pitch, idle);
}

}  // namespace
}  // namespace nh
