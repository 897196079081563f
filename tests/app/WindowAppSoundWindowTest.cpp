// What a player hears, taken from the mix itself: the session's sound goes to SDL's disk driver,
// which writes the device's samples to a file at the device's pace, and stretches of that file
// are measured while the game is played in the window. Run under tools/with-xvfb.sh.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "WindowPlayFixture.h"
#include "app/DrivingControls.h"
#include "platform/kits/Input.h"
#include "platform/ui/UiSystem.h"

namespace nh {
namespace {

// The mixer's device: 44100 frames a second of two signed 16-bit samples.
constexpr int kRate = 44100;
constexpr std::uintmax_t kFrameBytes = 4;

class WindowAppSoundTest : public window_play::WindowPlayFixture {
 protected:
  WindowAppSoundTest() { audioDriver_ = "disk"; }
  void SetUp() override {
    mix_ =
        std::filesystem::temp_directory_path() / ("nh-mix-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_DISKAUDIOFILE", mix_.c_str(), 1);
    WindowPlayFixture::SetUp();
  }
  void TearDown() override {
    WindowPlayFixture::TearDown();
    unsetenv("SDL_DISKAUDIOFILE");
    std::error_code ec;
    std::filesystem::remove(mix_, ec);
  }

  // A stretch of the mix, as byte offsets into the file.
  struct Stretch {
    std::uintmax_t from = 0, to = 0;
  };
  std::uintmax_t written() {
    std::error_code ec;
    const auto n = std::filesystem::file_size(mix_, ec);
    return ec ? 0 : n;
  }
  // Plays the window for `seconds` of real time (the disk driver's pace); the stretch of the mix
  // written meanwhile, less its first fifth of a second (what the device had queued before).
  Stretch listen(double seconds) {
    const std::uintmax_t from = written() + kRate / 5 * kFrameBytes;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      play(1);
      closeAd();
    }
    return {from, written()};
  }
  // Root mean square of the stretch's samples, 0..1 of full scale.
  double rms(Stretch s) {
    std::ifstream in(mix_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(s.from - s.from % kFrameBytes));
    std::vector<std::int16_t> samples((s.to - s.from) / 2);
    in.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * 2));
    samples.resize(static_cast<std::size_t>(in.gcount()) / 2);
    if (samples.empty()) return 0;
    double sum = 0;
    for (const std::int16_t v : samples) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(samples.size())) / 32768.0;
  }

  std::filesystem::path mix_;
};

// In city level 1, played by the keys: standing at idle, the music is heard over the engine, and
// M switching it off leaves the engine alone, quieter; W held, the engine is louder under the
// throttle than at idle; H held, the horn sounds over it all.
TEST_F(WindowAppSoundTest, TheMixCarriesMusicEngineAndHornWhileDriving) {
  // From the boot, as the game starts: its sound manager, which plays the music, comes with it.
  console("boot");
  console("until 15 scene = MainMenu");
  console("set pref Modes 1");
  console("set static LevelSelection.LevelNo 0");
  console("load scene_night");
  const DrivingControls controls(*engine_);
  for (int i = 0; i < 600 && !controls.active(); ++i) console("advance 0.1");
  ASSERT_TRUE(controls.active());
  play(2);
  closeAd();  // the level's interstitial
  EXPECT_EQ(messages_.str().find("no audio"), std::string::npos) << messages_.str();

  listen(0.5);  // the rig settles; the loading's sounds end
  const double music = rms(listen(1.0));
  key(SDLK_m, true);  // the music off
  key(SDLK_m, false);
  listen(0.3);
  const double idle = rms(listen(1.0));
  key(SDLK_w, true);
  listen(0.5);  // the throttle opens, the revs climb
  const double throttle = rms(listen(1.0));
  key(SDLK_h, true);
  play(2);
  const double horn = rms(listen(1.0));
  key(SDLK_h, false);
  key(SDLK_w, false);
  for (const auto& [name, value] : {std::pair{"rms_idle_music", music},
                                    {"rms_idle", idle},
                                    {"rms_throttle", throttle},
                                    {"rms_horn", horn}}) {
    RecordProperty(name, std::to_string(value));
  }

  EXPECT_GT(idle, 0.005) << "the engine is not heard at idle";
  EXPECT_LT(idle, music * 0.8) << "the music was not heard, or M did not switch it off";
  EXPECT_GT(throttle, 0.02) << "silent while driving";
  EXPECT_GT(throttle, idle * 1.2) << "the engine does not follow the throttle";
  EXPECT_GT(horn, throttle * 1.5) << "the horn is not heard";
}

}  // namespace
}  // namespace nh
