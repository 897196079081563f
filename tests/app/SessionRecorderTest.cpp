#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "app/Console.h"
#include "app/GameSetup.h"
#include "app/SessionRecorder.h"
#include "platform/components/Button.h"
#include "platform/core/Engine.h"
#include "platform/kits/SimulatedAdNetwork.h"
#include "platform/services/Device.h"
#include "state/PrefKeys.h"

namespace nh {
namespace {

std::unique_ptr<Engine> gameEngine() {
  auto e = std::make_unique<Engine>(gameEngineConfig(NH_SOURCE_DIR "/assets", true));
  e->events().setEchoErrors(false);
  return e;
}

// What a replay must reproduce.
struct State {
  std::string scene;
  double time, unscaledTime;
  long long frames;
  int music, mode;
  float listener, vertical;
  bool settingsShown;
  bool operator==(const State&) const = default;
};

State stateOf(Engine& e) {
  SceneObject* settings =
      e.activeScene() ? e.activeScene()->find("/Canvas/SettingsPanel") : nullptr;
  return {e.scenes().activeName(),
          e.time().time,
          e.time().unscaledTime,
          static_cast<long long>(e.time().frameCount),
          e.prefs().getInt(keys::Music),
          e.prefs().getInt(keys::Modes),
          e.listenerVolume(),
          e.input().axis("Vertical"),
          settings && settings->activeInHierarchy()};
}

// A windowed session in miniature: frames of uneven length with changing axes, from boot into the
// main menu, where the player opens the settings and switches the sound off. The script written
// on the way, replayed by the console on a fresh engine, ends in the same state.
TEST(SessionRecorderTest, AReplayEndsInTheStateTheSessionReached) {
  auto live = gameEngine();
  live->device().setMemoryOverrideMB(2048);
  std::ostringstream script;
  SessionRecorder recorder(script);
  recorder.begin(*live);
  live->loadSceneNow(0);

  int n = 0;
  auto frame = [&] {
    // Frame times as a display gives them: around 1/60 s, never twice the same.
    const double dt = 1.0 / 60 + 0.003 * std::sin(n * 0.7);
    live->input().setAxis("Vertical", static_cast<float>(std::round(std::sin(n * 0.05) * 4) / 4));
    recorder.input(live->input());
    live->runFrame(dt);
    recorder.frame(dt);
    ++n;
  };
  auto click = [&](std::string_view path) {
    recorder.command("click", path);
    live->activeScene()->find(path)->get<Button>()->click();
    live->flush();
  };
  while (live->scenes().activeName() != "MainMenu" && n < 60 * 30) frame();
  ASSERT_EQ(live->scenes().activeName(), "MainMenu");
  for (int i = 0; i < 30; ++i) frame();
  click("/Canvas/MainPanel/Settings");
  for (int i = 0; i < 30; ++i) frame();
  click("/Canvas/SettingsPanel/MusicOff");
  for (int i = 0; i < 30; ++i) frame();
  const State reached = stateOf(*live);
  ASSERT_EQ(reached.music, 1) << "the session did switch the sound off";
  ASSERT_TRUE(reached.settingsShown);

  auto replay = gameEngine();
  Console console(*replay, replay->adNetwork());
  std::istringstream in(script.str());
  std::ostringstream out;
  EXPECT_EQ(console.run(in, out), 0) << out.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(stateOf(*replay), reached);
  EXPECT_EQ(replay->device().memoryMB(), 2048);
}

TEST(SessionRecorderTest, WritesOnlyWhatChangedAsConsoleWords) {
  std::ostringstream script;
  SessionRecorder recorder(script);
  Input input;
  recorder.input(input);  // all at rest: nothing
  input.setAxis("Horizontal", 0.25f);
  input.setPointer(Input::Pointer::Down);
  input.setAxis("Mouse X", -3.5f);
  recorder.input(input);
  recorder.frame(0.1);
  input.beginFrame();
  recorder.input(input);  // the same again, the pointer still held: nothing
  input.setPointer(Input::Pointer::Up);
  input.setAxis("Horizontal", 0);
  recorder.input(input);
  recorder.command("click", "/Canvas/Play Button");
  recorder.frame(1.0 / 60);
  EXPECT_EQ(script.str(),
            "set axis Horizontal 0.25\n"
            "set pointer down\n"
            "set axis Mouse X -3.5\n"
            "frame 0.1\n"
            "set axis Horizontal 0\n"
            "set pointer up\n"
            "click \"/Canvas/Play Button\"\n"
            "frame 0.016666666666666666\n");
}

// A word that the console would split, end or read as a comment is quoted; any other is written
// as it is.
TEST(SessionRecorderTest, WordsThatTheConsoleWouldMisreadAreQuoted) {
  struct Row {
    const char* text;
    const char* word;
  };
  const Row rows[] = {
      {"/Canvas/Play", "/Canvas/Play"},
      {"/Canvas/Play Button", "\"/Canvas/Play Button\""},  // a space would split it
      {"#2", "\"#2\""},                                    // a leading '#' would start a comment
      {"/Panel#Probe", "/Panel#Probe"},                    // inside a word '#' is the word's
      {"", "\"\""},                                        // nothing at all still stands as a word
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(SessionRecorder::word(row.text), row.word);
  }
}

}  // namespace
}  // namespace nh
