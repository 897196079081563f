#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/backend/AudioOutput.h"
#include "platform/components/AudioSource.h"

namespace nh::test {

// What every sound backend must do with the engine, written once: each implementation's test
// runs these cases with an engine that owns a fresh output from its factory. The scene has a
// looping engine sound under a truck and a horn that plays on wake.
struct AudioOutputCase {
  const char* why;
  std::function<void(enginetest::EngineFixture&)> act;
  bool loopSounds;                  // the looping source, afterwards
  std::vector<std::string> events;  // the audio lines logged by the act
};

using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>()>;

namespace audiocases {
inline constexpr const char* kScene = R"({"objects": [
    {"name": "Truck", "children": [
      {"name": "Engine", "components": [
        {"type": "AudioSource", "clip": "engine_loop", "loop": true}]}]}]})";
inline AudioSource& loop(enginetest::EngineFixture& f) {
  return *f.at("/Truck/Engine").get<AudioSource>();
}
// The audio-play and audio-stop lines logged since the last call, in order.
inline std::vector<std::string> audioLines(enginetest::EngineFixture& f) {
  std::vector<std::string> lines;
  for (auto& line : f.engine->events().take()) {
    if (line.starts_with("audio-")) lines.push_back(line);
  }
  return lines;
}
}  // namespace audiocases

inline std::vector<AudioOutputCase> audioOutputCases() {
  using enginetest::EngineFixture;
  using namespace audiocases;
  return {
      {"play sounds until stopped", [](EngineFixture&) {}, true, {}},
      {"stop ends it",
       [](EngineFixture& f) { loop(f).stop(); },
       false,
       {"audio-stop /Truck/Engine"}},
      // The mended faults: a loop went on sounding after its object or source was gone.
      {"its object deactivated ends it",
       [](EngineFixture& f) { f.at("/Truck/Engine").setActive(false); },
       false,
       {"audio-stop /Truck/Engine"}},
      {"an ancestor deactivated ends it",
       [](EngineFixture& f) { f.at("/Truck").setActive(false); },
       false,
       {"audio-stop /Truck/Engine"}},
      {"the source disabled ends it",
       [](EngineFixture& f) { loop(f).setEnabled(false); },
       false,
       {"audio-stop /Truck/Engine"}},
      {"its object destroyed ends it",
       [](EngineFixture& f) {
         f.at("/Truck").destroy();
         f.engine->flush();
       },
       false,
       {"audio-stop /Truck/Engine"}},
      {"reactivated, it stays silent until played",
       [](EngineFixture& f) {
         f.at("/Truck").setActive(false);
         f.at("/Truck").setActive(true);
       },
       false,
       {"audio-stop /Truck/Engine"}},
      {"a disabled source does not play",
       [](EngineFixture& f) {
         loop(f).setEnabled(false);
         loop(f).play();
       },
       false,
       {"audio-stop /Truck/Engine"}},
      {"playing again restarts it",
       [](EngineFixture& f) {
         loop(f).stop();
         loop(f).play();
       },
       true,
       {"audio-stop /Truck/Engine", "audio-play /Truck/Engine engine_loop"}},
  };
}

// Runs every case against outputs from `make`: the source's own flag, the backend's view of it and
// the log lines must all agree.
inline void runAudioOutputCases(enginetest::EngineFixture& f, const AudioOutputFactory& make) {
  using namespace audiocases;
  f.configure = [make](EngineConfig& config) { config.audio = make(); };
  for (const auto& c : audioOutputCases()) {
    SCOPED_TRACE(c.why);
    f.restart();
    f.run(kScene);
    if (::testing::Test::HasFatalFailure()) return;
    // A destroyed object's memory lasts until its scene ends, so the source can still be asked.
    AudioSource& source = loop(f);
    source.play();
    ASSERT_TRUE(f.engine->audio().playing(source));
    audioLines(f);
    c.act(f);
    f.frames(1);
    EXPECT_EQ(source.isPlaying(), c.loopSounds);
    EXPECT_EQ(f.engine->audio().playing(source), c.loopSounds);
    EXPECT_EQ(audioLines(f), c.events);
  }
}

}  // namespace nh::test
