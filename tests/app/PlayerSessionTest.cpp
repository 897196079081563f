#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "TestHelpers.h"
#include "app/Console.h"
#include "app/GameRoot.h"
#include "app/GameSetup.h"
#include "app/PlayerSession.h"
#include "platform/core/Engine.h"
#include "platform/kits/SimulatedAdNetwork.h"

namespace nh {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

SDL_Event key(SDL_Keycode k, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  return e;
}

class PlayerSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/nh-session-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const test::ScopedEnv audioDriver_{"SDL_AUDIODRIVER", "dummy"};
  fs::path dir_;
};

// The settings' bindings reach the keys, the window's own keys reach the window, and the session
// is written as a script the console replays to the same scene and clock.
TEST_F(PlayerSessionTest, SettingsBindTheKeysAndTheSessionIsRecorded) {
  std::ofstream(dir_ / "settings.toml") << "[keys]\nfullscreen = [\"F10\"]\n"
                                        << "[sound]\nmaster_volume = 0.5\n";
  std::ostringstream messages;
  EngineConfig config = gameEngineConfig(NH_SOURCE_DIR "/assets", false);
  PlayerSession session({NH_SOURCE_DIR "/assets", dir_ / "settings.toml", dir_ / "rec.txt"},
                        messages);
  GameRoot::addSession(config, session);
  EXPECT_EQ(session.settings().masterVolume, 0.5f);
  Engine engine(std::move(config));
  engine.events().setEchoErrors(false);
  int fullscreen = 0, screenshot = 0, back = 0;
  session.attach(engine, {[&] { ++fullscreen; }, [&] { ++screenshot; }, [&] { ++back; }});
  ASSERT_TRUE(session.recording());
  engine.loadSceneNow(0);

  const SDL_Keycode presses[] = {SDLK_F11, SDLK_F10, SDLK_F12, SDLK_ESCAPE};
  for (SDL_Keycode k : presses) {
    session.handle(key(k, true));
    session.handle(key(k, false));
  }
  for (int i = 0; i < 3 * 60; ++i) {
    engine.runFrame(1.0 / 50);
    session.frameDone(1.0 / 50);
  }
  EXPECT_EQ(fullscreen, 1);  // F10 now, not F11
  EXPECT_EQ(screenshot, 1);
  EXPECT_EQ(back, 1);  // Escape away from a drive is the screen's back
  EXPECT_EQ(messages.str(), "") << "the settings read cleanly and the mixer opened";

  // Changing a setting writes the file.
  session.settings().windowWidth = 1600;
  ASSERT_TRUE(session.saveSettings());
  std::ostringstream ignored;
  EXPECT_EQ(Settings::load(dir_ / "settings.toml", ignored).windowWidth, 1600);

  auto replay = std::make_unique<Engine>(gameEngineConfig(NH_SOURCE_DIR "/assets", true));
  Console console(*replay, replay->adNetwork());
  std::ifstream script(dir_ / "rec.txt");
  std::ostringstream out;
  EXPECT_EQ(console.run(script, out), 0) << out.str();
  EXPECT_EQ(replay->scenes().activeName(), engine.scenes().activeName());
  EXPECT_EQ(replay->time().unscaledTime, engine.time().unscaledTime);
  EXPECT_EQ(replay->time().frameCount, engine.time().frameCount);
}

TEST_F(PlayerSessionTest, ARecordingThatCannotBeWrittenIsReportedAndTheGameGoesOn) {
  std::ostringstream messages;
  EngineConfig config = gameEngineConfig(NH_SOURCE_DIR "/assets", false);
  PlayerSession session({NH_SOURCE_DIR "/assets", dir_ / "none" / "settings.toml",
                         dir_ / "no-such-folder" / "rec.txt"},
                        messages);
  GameRoot::addSession(config, session);
  EXPECT_FALSE(session.recording());
  EXPECT_THAT(messages.str(), HasSubstr("cannot write the recording"));
  EXPECT_THAT(messages.str(), HasSubstr("no settings file"));
  Engine engine(std::move(config));
  session.attach(engine, {});
  engine.loadSceneNow(0);
  session.handle(key(SDLK_F11, true));  // no window actions given: nothing happens
  engine.runFrame(0.02);
  session.frameDone(0.02);
}

// The watch sees every edit of the file, also one that keeps its size and puts the modification
// time back (a tool restoring it, or two writes in one tick of the file system's clock), and not
// the session's own writes.
TEST_F(PlayerSessionTest, TheSettingsWatchSeesARewriteThatKeepsSizeAndTime) {
  const fs::path file = dir_ / "settings.toml";
  std::ofstream(file) << "[window]\nwidth = 1600\n";
  std::ostringstream messages;
  EngineConfig config = gameEngineConfig(NH_SOURCE_DIR "/assets", false);
  PlayerSession session({NH_SOURCE_DIR "/assets", file}, messages);
  GameRoot::addSession(config, session);
  ASSERT_EQ(session.settings().windowWidth, 1600);
  EXPECT_FALSE(session.reloadIfChanged()) << "nothing changed yet";

  const auto written = fs::last_write_time(file);
  const auto size = fs::file_size(file);
  {
    std::fstream inPlace(file, std::ios::in | std::ios::out | std::ios::binary);
    inPlace.seekp(static_cast<std::streamoff>(std::string("[window]\nwidth = ").size()));
    inPlace << "1700";
  }
  fs::last_write_time(file, written);
  ASSERT_EQ(fs::file_size(file), size);
  ASSERT_EQ(fs::last_write_time(file), written);
  EXPECT_TRUE(session.reloadIfChanged());
  EXPECT_EQ(session.settings().windowWidth, 1700);
  EXPECT_FALSE(session.reloadIfChanged()) << "read once";

  session.settings().windowWidth = 1800;
  ASSERT_TRUE(session.saveSettings());
  EXPECT_FALSE(session.reloadIfChanged()) << "its own write is no edit";

  fs::remove(file);
  EXPECT_FALSE(session.reloadIfChanged()) << "a file taken away keeps the settings";
  EXPECT_EQ(session.settings().windowWidth, 1800);
}

// A player's window paces the ad network as the settings file says, from the start and after an
// edit; a scripted run (paceAds off) leaves it filling every call.
TEST_F(PlayerSessionTest, APlayersWindowPacesTheAdsAsTheSettingsSay) {
  const fs::path file = dir_ / "settings.toml";
  std::ofstream(file) << "[ads]\ninterstitial_pacing = 45\n";
  for (const bool paced : {true, false}) {
    SCOPED_TRACE(paced);
    std::ostringstream messages;
    EngineConfig config = gameEngineConfig(NH_SOURCE_DIR "/assets", false);
    PlayerSession::Options options{NH_SOURCE_DIR "/assets", file};
    options.paceAds = paced;
    PlayerSession session(options, messages);
    GameRoot::addSession(config, session);
    Engine engine(std::move(config));
    session.attach(engine, {});
    EXPECT_EQ(engine.adNetwork().interstitialPacing(), paced ? 45 : 0);
    session.settings().interstitialPacing = 20;
    ASSERT_TRUE(session.saveSettings());
    EXPECT_EQ(engine.adNetwork().interstitialPacing(), paced ? 20 : 0);
    std::ofstream(file) << "[ads]\ninterstitial_pacing = 45\n";
  }
}

}  // namespace
}  // namespace nh
