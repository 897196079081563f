// Every clip a scene names is a sound file the audio output can play.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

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

  setenv("SDL_AUDIODRIVER", "dummy", 1);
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
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace nh
