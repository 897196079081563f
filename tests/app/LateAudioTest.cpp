#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "app/LateAudio.h"
#include "backends/headless/HeadlessAudio.h"
#include "platform/backend/AudioOutputCases.h"
#include "platform/components/AudioListener.h"
#include "platform/components/AudioSource.h"

namespace nh {
namespace {

class LateAudioTest : public enginetest::EngineFixture {};

// The real output's view, with the audio components it heard of ("activated /Path").
class HeardAudio : public HeadlessAudio {
 public:
  explicit HeardAudio(std::vector<std::string>& heard) : heard_(heard) {}
  void componentActivated(Component& c) override {
    HeadlessAudio::componentActivated(c);
    if (dynamic_cast<AudioSource*>(&c) || dynamic_cast<AudioListener*>(&c)) {
      heard_.push_back("activated " + c.object()->path());
    }
  }

 private:
  std::vector<std::string>& heard_;
};

// Every backend's cases hold while the device is still opening, and across its arrival at the
// first frame (a stop, a deactivation or a destruction before it leaves nothing sounding).
TEST_F(LateAudioTest, FollowsTheAudioOutputCasesBeforeAndAcrossTheArrival) {
  std::vector<std::promise<std::unique_ptr<AudioOutput>>> opening;
  opening.reserve(64);
  test::runAudioOutputCases(*this, [&opening] {
    opening.emplace_back();  // never kept: the device is still opening
    return std::make_unique<LateAudio>(opening.back().get_future(), nullptr);
  });
  test::runAudioOutputCases(*this, [] {
    std::promise<std::unique_ptr<AudioOutput>> ready;
    ready.set_value(std::make_unique<HeadlessAudio>());
    return std::make_unique<LateAudio>(ready.get_future(), nullptr);
  });
}

// What happened before the device opened reaches it at the next frame: the live listener and
// sources (not the destroyed one), the listener volume, the sources still waiting to play.
TEST_F(LateAudioTest, TheArrivingOutputHearsOfWhatIsLiveAndStartsWhatWaits) {
  std::promise<std::unique_ptr<AudioOutput>> device;
  std::vector<std::string> heard;
  HeardAudio* real = nullptr;
  int arrivals = 0;
  configure = [&](EngineConfig& config) {
    config.audio = std::make_unique<LateAudio>(device.get_future(), [&](AudioOutput& out) {
      ++arrivals;
      EXPECT_TRUE(heard.empty()) << "told before the replay";
      EXPECT_EQ(&out, real);
    });
  };
  restart();
  run(R"({"objects": [
      {"name": "Camera", "components": [{"type": "AudioListener"}]},
      {"name": "Music", "components": [{"type": "AudioSource", "clip": "menu", "loop": true}]},
      {"name": "Voice", "components": [{"type": "AudioSource", "clip": "go"}]},
      {"name": "Gone", "components": [{"type": "AudioSource", "clip": "horn"}]}]})");
  auto& late = dynamic_cast<LateAudio&>(engine->audio());
  AudioSource& music = *at("/Music").get<AudioSource>();
  AudioSource& voice = *at("/Voice").get<AudioSource>();
  music.play();
  at("/Gone").get<AudioSource>()->play();
  at("/Gone").destroy();
  engine->setListenerVolume(0.25f);
  frames(2);
  EXPECT_EQ(late.output(), nullptr);
  EXPECT_TRUE(late.playing(music));

  auto out = std::make_unique<HeardAudio>(heard);
  real = out.get();
  device.set_value(std::move(out));
  voice.play();  // still before the arrival: it waits too
  frames(1);
  ASSERT_EQ(late.output(), real);
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"activated /Camera", "activated /Music",
                                             "activated /Voice"}));
  EXPECT_EQ(real->listenerVolume(), 0.25f);
  EXPECT_TRUE(real->playing(music));
  EXPECT_TRUE(real->playing(voice));
  EXPECT_EQ(real->playingCount(), 2u);

  // From now on it is the real output that answers.
  music.stop();
  EXPECT_FALSE(real->playing(music));
  EXPECT_FALSE(late.playing(music));
}

// A device that cannot come (its thread threw) leaves the game silent, not stopped.
TEST_F(LateAudioTest, AnOutputThatNeverComesLeavesTheGameSilent) {
  std::promise<std::unique_ptr<AudioOutput>> failing;
  failing.set_exception(std::make_exception_ptr(std::runtime_error("no mixer")));
  configure = [&](EngineConfig& config) {
    config.audio = std::make_unique<LateAudio>(failing.get_future(), nullptr);
  };
  restart();
  run(R"({"objects": [{"name": "Music", "components": [{"type": "AudioSource", "clip": "m"}]}]})");
  frames(2);
  auto& late = dynamic_cast<LateAudio&>(engine->audio());
  EXPECT_EQ(late.output(), nullptr);
  at("/Music").get<AudioSource>()->play();
  frames(1);
  EXPECT_TRUE(late.playing(*at("/Music").get<AudioSource>()));
}

}  // namespace
}  // namespace nh
