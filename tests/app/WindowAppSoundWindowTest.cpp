// What a player hears, taken from the mix itself: the session's sound goes to SDL's disk driver,
// which writes the device's samples to a file at the device's pace, and stretches of that file
// are measured while the game is played in the window. Run under tools/with-xvfb.sh.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "WindowPlayFixture.h"
#include "app/Console.h"
#include "app/DrivingControls.h"
#include "audio/SoundManager.h"
#include "missions/GameManager.h"
#include "platform/backend/Input.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Rigidbody.h"
#include "platform/core/Scene.h"
#include "platform/kits/SimulatedAdNetwork.h"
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
    mixFile_.emplace("SDL_DISKAUDIOFILE", mix_.string());
    WindowPlayFixture::SetUp();
  }
  void TearDown() override {
    WindowPlayFixture::TearDown();
    mixFile_.reset();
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
  // The stretch's samples as the device wrote them, both channels in turn, from a frame's start.
  std::vector<std::int16_t> samples(Stretch s) {
    std::ifstream in(mix_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(s.from - s.from % kFrameBytes));
    std::vector<std::int16_t> out((s.to - s.from) / 2);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size() * 2));
    out.resize(static_cast<std::size_t>(in.gcount()) / 2);
    return out;
  }
  // Plays the window for `seconds` of real time leaving any interstitial open; the stretch as
  // `listen` gives it.
  Stretch listenHeld(double seconds) {
    const std::uintmax_t from = written() + kRate / 5 * kFrameBytes;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) play(1);
    return {from, written()};
  }
  // The loudest sample of the stretch, 0..1 of full scale, and how many reach full scale.
  std::pair<double, int> peak(Stretch s) {
    int top = 0, full = 0;
    for (const std::int16_t v : samples(s)) {
      top = std::max(top, std::abs(int{v}));
      full += v >= 32767 || v <= -32767;
    }
    return {top / 32768.0, full};
  }
  // Root mean square of the stretch's samples, 0..1 of full scale.
  double rms(Stretch s) {
    const std::vector<std::int16_t> samples = this->samples(s);
    if (samples.empty()) return 0;
    double sum = 0;
    for (const std::int16_t v : samples) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(samples.size())) / 32768.0;
  }

  // The stretch's samples, both channels added and halved, -1..1.
  std::vector<float> mono(Stretch s) {
    const std::vector<std::int16_t> samples = this->samples(s);
    std::vector<float> out(samples.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = (samples[2 * i] + samples[2 * i + 1]) / 65536.0f;
    }
    return out;
  }

  std::filesystem::path mix_;
  std::optional<test::ScopedEnv> mixFile_;  // where SDL's disk driver writes the mix
};

// A clip's samples as the mixer plays them: decoded and converted to the open device's format
// (kRate, two 16-bit channels), then made mono as `mono` does.
std::vector<float> clipAsMixed(const std::string& name) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate != kRate || channels != 2 ||
      format != AUDIO_S16SYS) {
    ADD_FAILURE() << "the device is not open as expected: " << rate << " Hz, " << channels;
    return {};
  }
  const std::string file = NH_SOURCE_DIR "/assets/audio/" + name + ".ogg";
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (!chunk) {
    ADD_FAILURE() << file << ": " << Mix_GetError();
    return {};
  }
  const auto* s = reinterpret_cast<const std::int16_t*>(chunk->abuf);
  std::vector<float> out(chunk->alen / kFrameBytes);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = (s[2 * i] + s[2 * i + 1]) / 65536.0f;
  Mix_FreeChunk(chunk);
  return out;
}

// Where a clip sounds in a stretch of the mix, and how alike the two are there.
struct Match {
  std::size_t at = 0;   // the clip's first sample, frames into the stretch
  double likeness = 0;  // normalized correlation of the first differences, -1..1
  double gain = 0;      // the clip's level in the mix there (1: as recorded)
};

// The first differences weigh speech's quick edges over the engine's low rumble. The search runs
// on an eighth of the rate first (sums of eight), then frame by frame around the best place.
Match findClip(const std::vector<float>& mix, const std::vector<float>& clip) {
  Match best;
  if (clip.size() < 64 || mix.size() < clip.size()) return best;
  const auto diff = [](const std::vector<float>& x, std::size_t step) {
    std::vector<float> sums(x.size() / step);
    for (std::size_t i = 0; i < sums.size(); ++i) {
      for (std::size_t k = 0; k < step; ++k) sums[i] += x[i * step + k];
    }
    std::vector<float> d(sums.size() > 0 ? sums.size() - 1 : 0);
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = sums[i + 1] - sums[i];
    return d;
  };
  const auto likeness = [](const std::vector<float>& m, const std::vector<float>& c,
                           std::size_t at) {
    double mc = 0, mm = 0, cc = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
      mc += static_cast<double>(m[at + i]) * c[i];
      mm += static_cast<double>(m[at + i]) * m[at + i];
      cc += static_cast<double>(c[i]) * c[i];
    }
    return mm > 0 && cc > 0 ? mc / std::sqrt(mm * cc) : 0.0;
  };
  constexpr std::size_t kStep = 8;
  const std::vector<float> mc = diff(mix, kStep), cc = diff(clip, kStep);
  std::size_t coarse = 0;
  double top = -2;
  for (std::size_t at = 0; at + cc.size() <= mc.size(); ++at) {
    if (const double l = likeness(mc, cc, at); l > top) top = l, coarse = at;
  }
  const std::vector<float> mf = diff(mix, 1), cf = diff(clip, 1);
  best.likeness = -2;
  const std::size_t lo = coarse * kStep > 2 * kStep ? coarse * kStep - 2 * kStep : 0;
  for (std::size_t at = lo; at <= coarse * kStep + 2 * kStep && at + cf.size() <= mf.size(); ++at) {
    if (const double l = likeness(mf, cf, at); l > best.likeness) best.likeness = l, best.at = at;
  }
  double mcSum = 0, ccSum = 0;
  for (std::size_t i = 0; i < clip.size() && best.at + i < mix.size(); ++i) {
    mcSum += static_cast<double>(mix[best.at + i]) * clip[i];
    ccSum += static_cast<double>(clip[i]) * clip[i];
  }
  best.gain = ccSum > 0 ? mcSum / ccSum : 0;
  return best;
}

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
  key(SDLK_m, true);  // the music on again, under the horn and the revving engine
  key(SDLK_m, false);
  listen(0.3);
  const Stretch loudest = listen(1.5);
  key(SDLK_h, false);
  key(SDLK_w, false);
  const auto [top, full] = peak(loudest);
  const auto [sessionTop, sessionFull] = peak({0, written()});
  for (const auto& [name, value] : {std::pair{"rms_idle_music", music},
                                    {"rms_idle", idle},
                                    {"rms_throttle", throttle},
                                    {"rms_horn", horn},
                                    {"rms_horn_music", rms(loudest)},
                                    {"peak_horn_music", top},
                                    {"peak_session", sessionTop}}) {
    RecordProperty(name, std::to_string(value));
  }

  EXPECT_GT(idle, 0.005) << "the engine is not heard at idle";
  EXPECT_LT(idle, music * 0.8) << "the music was not heard, or M did not switch it off";
  EXPECT_GT(throttle, 0.02) << "silent while driving";
  EXPECT_GT(throttle, idle * 1.2) << "the engine does not follow the throttle";
  EXPECT_GT(horn, throttle * 1.5) << "the horn is not heard";
  // Horn, music and engine together never reach full scale: the peak stays under -1 dBFS.
  constexpr double kMinus1dB = 0.891;
  const AudioSource* track = SoundManager::Instance && SoundManager::Instance->object()
                                 ? SoundManager::Instance->object()->get<AudioSource>()
                                 : nullptr;
  ASSERT_NE(track, nullptr);
  EXPECT_TRUE(track->isPlaying()) << "the music did not come back under the horn";
  EXPECT_LT(top, kMinus1dB) << full << " samples at full scale";
  EXPECT_EQ(full, 0);
  EXPECT_LT(sessionTop, kMinus1dB) << sessionFull << " samples at full scale in the session";
}

// City level 1: the engine idles under the music; Escape pauses, the pause's interstitial shows,
// and while it shows, and then while the pause panel alone shows, the mix is silent (the game
// stops its music itself, and the engine's idle holds with the game); Resume and the engine is
// heard again.
TEST_F(WindowAppSoundTest, EverySoundHoldsWhileTheGameIsPaused) {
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
  listen(0.5);
  const double driving = rms(listen(1.0));

  key(SDLK_ESCAPE, true);  // the pause, and its interstitial
  key(SDLK_ESCAPE, false);
  ASSERT_TRUE(playUntil([&] { return app_->ui().framesPaused(); })) << "no interstitial came";
  const double ad = rms(listenHeld(1.0));
  closeAd();
  auto& game = *engine_->findBehaviour<GameManager>();
  SceneObject* pausePanel = game.Panels_[GameManager::kPausePanel];
  ASSERT_TRUE(pausePanel->activeInHierarchy());
  const double paused = rms(listen(1.0));
  // The wait overlay over the pause panel goes after the interstitial's wait.
  SceneObject* wait = game.Panels_[GameManager::kWaitPanel];
  ASSERT_TRUE(playUntil([&] { return !wait->activeInHierarchy(); }, 15));

  std::string resume;
  Scene::forEachIn(*pausePanel, [&](SceneObject& o) {
    if (o.name() == "ResumeButton") resume = o.path();
  });
  ASSERT_FALSE(resume.empty());
  press(resume);
  closeAd();  // the resume's interstitial
  ASSERT_FALSE(pausePanel->activeInHierarchy());
  listen(0.5);
  const double resumed = rms(listen(1.0));
  for (const auto& [name, value] : {std::pair{"rms_driving", driving},
                                    {"rms_ad", ad},
                                    {"rms_paused", paused},
                                    {"rms_resumed", resumed}}) {
    RecordProperty(name, std::to_string(value));
  }

  EXPECT_GT(driving, 0.005) << "nothing heard before the pause";
  EXPECT_LT(ad, 0.0005) << "the game is heard behind its interstitial";
  EXPECT_LT(paused, 0.0005) << "the game is heard while paused";
  EXPECT_GT(resumed, 0.005) << "the engine did not come back after Resume";
}

// School lesson 1 played by the keys with the music switched off (M): the turn lesson's cutscene
// ends with "Turn right.", then the truck, driven on by W, enters the left-turn prompt zone, which
// says "Turn left.". Each prompt is found in the session's own mix by its clip's samples, at the
// level it was recorded, and matches there better than the other prompt's clip; and its caption
// is drawn on the screen (the UI's draw list: the box with its glyphs inside) at every frame
// while the clip sounds, and gone soon after.
TEST_F(WindowAppSoundTest, LessonPromptsAreHeardInTheMixWhileTheirCaptionsShow) {
  // The UI's clock (the captions' time) follows the frames, and the frames that matter are as
  // long as the real time between them, as in a person's session: caption time, game time and
  // the mix's own pace then agree.
  app_->ui().followFrames();
  console("boot");
  console("until 15 scene = MainMenu");  // the music manager comes with the boot
  console("set pref Modes 2");
  console("set static LevelSelectionM3.LevelNo 0");
  console("load scene_night");
  console("until 40 active-in-hierarchy GameManager.m3_SB = true");
  play(2);
  closeAd();  // the boot's loading screen asked for one
  auto& game = *engine_->findBehaviour<GameManager>();
  press(game.m3_SB->path());  // the engine start
  const DrivingControls controls(*engine_);
  for (int i = 0; i < 100 && !controls.active(); ++i) console("advance 0.1");
  ASSERT_TRUE(controls.active());
  play(2);
  closeAd();
  key(SDLK_m, true);  // the music off, so the mix holds the truck and the voice
  key(SDLK_m, false);
  play(2);
  EXPECT_EQ(messages_.str().find("no audio"), std::string::npos) << messages_.str();

  // What each drawn frame showed, and how much of the mix was written by then.
  struct Look {
    std::uintmax_t written;
    std::vector<std::string> captions;  // lines drawn with their glyphs inside their boxes
  };
  std::vector<Look> looks;
  const auto look = [&] {
    Look l{written(), {}};
    const UiDrawList& list = app_->ui().drawList();
    for (const UiCaptionLine& line : app_->ui().drawnCaptions()) {
      const auto glyphs = std::count_if(list.quads.begin(), list.quads.end(), [&](const UiQuad& q) {
        const float x = (q.corners[0].x + q.corners[2].x) / 2;
        const float y = (q.corners[0].y + q.corners[2].y) / 2;
        return q.texture == UiTexture::Atlas && line.box.contains(x, y);
      });
      const auto letters =
          std::count_if(line.text.begin(), line.text.end(), [](char c) { return c != ' '; });
      if (glyphs >= letters) l.captions.push_back(line.text);
    }
    looks.push_back(std::move(l));
  };
  // One turn of the loop whose frames are as long as the real time since the last turn (at
  // least a 60th of a second, the loop's own frame, as at 60 frames a second), then a look.
  auto last = std::chrono::steady_clock::now();
  const auto realTurn = [&] {
    std::this_thread::sleep_until(last + std::chrono::microseconds(16667));
    const auto now = std::chrono::steady_clock::now();
    const double dt = std::min(0.25, std::chrono::duration<double>(now - last).count());
    last = now;
    Console c(*engine_, engine_->adNetwork());
    // The loop runs a 60th itself; the line runs the rest.
    std::istringstream in("frame " + std::to_string(std::max(0.0, dt - 1.0 / 60)) + "\n");
    std::ostringstream out;
    EXPECT_EQ(app_->play(&c, &in, out, now), 0) << out.str();
    look();
  };
  // Real-time turns until the mix holds `seconds` past `from`.
  const auto listenFrom = [&](std::uintmax_t from, double seconds) {
    const auto until = from + static_cast<std::uintmax_t>(seconds * kRate) * kFrameBytes;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (written() < until && std::chrono::steady_clock::now() < end) realTurn();
    return Stretch{from, written()};
  };
  // Real-time turns until `source` has been played once; the mix written before that turn.
  const auto untilPlayed = [&](const AudioSource& source, double seconds) {
    std::uintmax_t from = written();
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (source.playCount() == 0 && std::chrono::steady_clock::now() < end) {
      from = written();
      realTurn();
    }
    return from;
  };

  const Rigidbody& body = *selectedTruck(*engine_)->get<Rigidbody>();
  key(SDLK_w, true);  // on to the turn lesson's cutscene 12 m ahead, which slows the truck
  for (int i = 0; i < 200 && body.drag < 1; ++i) play(1, 7);
  key(SDLK_w, false);
  play(1);  // the key let go before the headless frames, which read no events
  ASSERT_GE(body.drag, 1) << "the cutscene never took the truck";
  // The cutscene's 23 s run headless, the last 2 s to its "Turn right." in real time, as a
  // person hears them: squeezed into headless frames, the brakes' hiss as the truck comes to rest
  // in the cutscene would fall on the prompt.
  console("until 30 drag Player = 0.01");
  ASSERT_EQ(game.turn_right->playCount(), 0u);
  last = std::chrono::steady_clock::now();
  std::uintmax_t from = untilPlayed(*game.turn_right, 5);
  ASSERT_EQ(game.turn_right->playCount(), 1u) << "the cutscene said nothing";
  ASSERT_EQ(game.turn_left->playCount(), 0u) << "the prompt zone came too early";
  const Stretch right = listenFrom(from, 2.8);

  key(SDLK_w, true);  // the left-turn prompt zone a few metres on
  for (int i = 0; i < 150 && game.turn_left->playCount() == 0; ++i) {
    from = written();
    play(1, 3);
  }
  key(SDLK_w, false);
  last = std::chrono::steady_clock::now();
  ASSERT_EQ(game.turn_left->playCount(), 1u) << "the prompt zone was never reached";
  const Stretch left = listenFrom(from, 2.8);

  struct Heard {
    const char* clip;
    const char* other;  // a prompt's clip that is not the one playing
    const char* caption;
    double seconds;  // the caption's time on screen after the start
    Stretch stretch;
  };
  for (const Heard& h : {Heard{"vo_turn_right", "vo_turn_left", "Turn right.", 2, right},
                         Heard{"vo_turn_left", "vo_turn_right", "Turn left.", 2, left}}) {
    SCOPED_TRACE(h.clip);
    const std::vector<float> mix = mono(h.stretch), clip = clipAsMixed(h.clip);
    const Match m = findClip(mix, clip), wrong = findClip(mix, clipAsMixed(h.other));
    RecordProperty(std::string(h.clip) + "_likeness", std::to_string(m.likeness));
    RecordProperty(std::string(h.clip) + "_gain", std::to_string(m.gain));
    RecordProperty(std::string(h.clip) + "_other_likeness", std::to_string(wrong.likeness));
    EXPECT_GT(m.likeness, 0.8) << "the prompt is not heard in the mix";
    EXPECT_GT(m.gain, 0.7) << "the prompt is heard, but quieter than recorded";
    EXPECT_LT(m.gain, 1.3);
    EXPECT_LT(wrong.likeness, m.likeness - 0.1) << "another clip matches as well";

    // Where the clip lies in the mix file, and the frames drawn while it was being mixed (the
    // device mixes a buffer of 1024 frames ahead of what the file holds).
    const std::uintmax_t start = h.stretch.from - h.stretch.from % kFrameBytes + m.at * kFrameBytes;
    const std::uintmax_t stop = start + clip.size() * kFrameBytes;
    const std::uintmax_t ahead = 2 * 1024 * kFrameBytes;
    const std::uintmax_t gone =
        start + static_cast<std::uintmax_t>((h.seconds + 0.3) * kRate) * kFrameBytes;
    int during = 0, after = 0;           // frames looked at
    std::vector<double> missed, stayed;  // seconds into the clip
    for (const Look& l : looks) {
      const bool shown = std::find(l.captions.begin(), l.captions.end(), std::string(h.caption)) !=
                         l.captions.end();
      const double at = (static_cast<double>(l.written) - static_cast<double>(start)) /
                        static_cast<double>(kFrameBytes * kRate);
      if (l.written >= start + ahead && l.written <= stop) {
        ++during;
        if (!shown) missed.push_back(at);
      } else if (l.written > gone && l.written <= h.stretch.to) {
        ++after;
        if (shown) stayed.push_back(at);
      }
    }
    EXPECT_GT(during, 3) << "too few frames drawn while the prompt sounded";
    EXPECT_TRUE(missed.empty()) << missed.size() << " frames without the caption while the clip "
                                << "sounded, the first " << missed.front() << " s into it";
    EXPECT_TRUE(stayed.empty()) << "the caption stayed " << stayed.back()
                                << " s after the clip's start";
    EXPECT_GT(after, 0) << "no frame drawn after the caption's time";
  }
}

}  // namespace
}  // namespace nh
