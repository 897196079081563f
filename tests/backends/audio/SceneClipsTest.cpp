// Every clip a scene names is a sound file the audio output can play.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "TestHelpers.h"
#include "app/GameSetup.h"
#include "backends/audio/SdlMixerAudio.h"
#include "platform/components/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

TEST(SceneClipsTest, EveryClipTheScenesNameIsAPlayableFile) {
  Engine engine(gameEngineConfig(NH_SOURCE_DIR "/assets", true));
  std::ifstream buildFile(NH_SOURCE_DIR "/assets/scenes/build.json");
  const auto build = nlohmann::json::parse(buildFile);
  std::set<std::string> clips;
  for (const auto& entry : build["scenes"]) {
    SceneLoader loader(engine);
    auto result = loader.loadFile(
        NH_SOURCE_DIR "/assets/scenes/" + entry["file"].get<std::string>(), entry["name"], -1);
    ASSERT_TRUE(result.scene) << entry["file"];
    result.scene->forEachObject([&](SceneObject& o) {
      for (const auto& c : o.components()) {
        // The classes that hold sound clips (animation clips share the field type's name).
        if (c->className() != "AudioSource" && c->className() != "SoundManager") continue;
        const ClassInfo* info = engine.registry().find(c->className());
        if (!info) continue;
        for (const FieldInfo& f : info->fields) {
          if (f.type != "clip") continue;
          const auto name = f.format(*c, -1);
          if (name && *name != "none") clips.insert(*name);
        }
      }
    });
  }
  // Music, voices and effects of the mission, parking and menu scenes are among them.
  for (const char* expected :
       {"menu_sound", "parking_theme", "vo_go", "vo_stop_at_line", "click"}) {
    EXPECT_TRUE(clips.contains(expected)) << expected;
  }

  const test::ScopedEnv audioDriver("SDL_AUDIODRIVER", "dummy");
  std::ostringstream messages;
  SdlMixerAudio audio(NH_SOURCE_DIR "/assets/audio", messages);
  ASSERT_TRUE(audio.hasDevice()) << messages.str();
  SceneLoader loader(engine);
  for (const std::string& name : clips) {
    SCOPED_TRACE(name);
    const std::string text = R"({"objects": [{"name": "S", "components": [{"type": "AudioSource",
        "clip": ")" + name + R"("}]}]})";
    auto result = loader.loadText(text, "clip.json", "Clip", -1);
    ASSERT_TRUE(result.scene);
    engine.runScene(std::move(result.scene));
    AudioSource& s = *engine.activeScene()->find("/S")->get<AudioSource>();
    audio.play(s);
    EXPECT_EQ(audio.playingClip(s), name);
    audio.stop(s);
  }
  EXPECT_EQ(messages.str(), "");
}

// The music loops hold their level from the first quarter to the last: none thins out to a
// single quiet part for a stretch (a track whose parts end before the loop does).
TEST(SceneClipsTest, MusicLoopsKeepTheirLevelToTheEnd) {
  const test::ScopedEnv audioDriver("SDL_AUDIODRIVER", "dummy");
  std::ostringstream messages;
  SdlMixerAudio audio(NH_SOURCE_DIR "/assets/audio", messages);  // opens the mixer
  ASSERT_TRUE(audio.hasDevice()) << messages.str();
  for (const char* name : {"menu_sound", "menu_theme", "parking_theme"}) {
    SCOPED_TRACE(name);
    Mix_Chunk* chunk =
        Mix_LoadWAV((std::string(NH_SOURCE_DIR "/assets/audio/") + name + ".ogg").c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    const std::size_t n = chunk->alen / sizeof(std::int16_t), quarter = n / 4;
    double rms[4] = {};
    for (int q = 0; q < 4; ++q) {
      double sum = 0;
      for (std::size_t i = q * quarter; i < (q + 1) * quarter; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
      }
      rms[q] = std::sqrt(sum / static_cast<double>(quarter)) / 32768;
    }
    Mix_FreeChunk(chunk);
    const auto [low, high] = std::minmax_element(std::begin(rms), std::end(rms));
    EXPECT_GT(*low, 0.05) << "nearly silent";
    EXPECT_GT(*low, 0.7 * *high) << "quarters' RMS " << rms[0] << " " << rms[1] << " " << rms[2]
                                 << " " << rms[3];
  }
}

}  // namespace
}  // namespace nh
