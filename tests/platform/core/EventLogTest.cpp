#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/core/EventLog.h"

namespace nh {

TEST(EventLog, TakeByKindLeavesTheOthersInOrder) {
  EventLog log;
  log.setEchoErrors(false);
  log.add("scene-load MainMenu");
  log.add("vibrate");
  log.add("scene-load Garage");
  log.error("bad thing");
  EXPECT_EQ(log.take("scene-load"),
            (std::vector<std::string>{"scene-load MainMenu", "scene-load Garage"}));
  EXPECT_EQ(log.take(), (std::vector<std::string>{"vibrate", "error bad thing"}));
  EXPECT_TRUE(log.entries().empty());
}

// Nobody reads the log in a long run: it keeps the newest lines up to its capacity and counts, by
// kind, what it dropped, until that count is taken.
TEST(EventLog, KeepsTheNewestLinesAndCountsTheDroppedByKind) {
  constexpr long long kCap = static_cast<long long>(EventLog::kCapacity);
  struct Row {
    const char* why;
    long long added;   // lines, alternately "audio-play n" and "vibrate"
    long long plays;   // audio-play lines dropped
    long long others;  // vibrate lines dropped
  };
  const Row rows[] = {
      {"below the capacity nothing is dropped", kCap - 1, 0, 0},
      {"exactly the capacity", kCap, 0, 0},
      {"one over drops the oldest", kCap + 1, 1, 0},
      {"two over: one of each kind", kCap + 2, 1, 1},
      {"many over: the oldest of both kinds", kCap + 7, 4, 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    EventLog log;
    for (long long i = 0; i < row.added; ++i) {
      log.add(i % 2 == 0 ? "audio-play " + std::to_string(i) : std::string("vibrate"));
    }
    const long long kept = std::min(row.added, kCap);
    ASSERT_EQ(static_cast<long long>(log.entries().size()), kept);
    // The newest line is always there; the first kept one follows the last dropped.
    const long long last = row.added - 1;
    EXPECT_EQ(log.entries().back(),
              last % 2 == 0 ? "audio-play " + std::to_string(last) : std::string("vibrate"));
    if (row.added > kCap && (row.added - kCap) % 2 == 0) {
      EXPECT_EQ(log.entries().front(), "audio-play " + std::to_string(row.added - kCap));
    }
    EXPECT_EQ(log.dropped("audio-play"), row.plays);
    EXPECT_EQ(log.dropped("vibrate"), row.others);
    EXPECT_EQ(log.takeDropped("audio-play"), row.plays);
    EXPECT_EQ(log.takeDropped("audio-play"), 0) << "a count is told once";
    EXPECT_EQ(log.takeDropped(), row.others) << "all kinds: what is left";
    EXPECT_EQ(log.takeDropped(), 0);
  }
}

TEST(EventLog, RecordingOffKeepsNothingButStillEchoesErrors) {
  EventLog log;
  log.setRecording(false);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 3 * static_cast<int>(EventLog::kCapacity); ++i) log.add("scene-load Garage");
  log.error("the scene is broken");
  const std::string echoed = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(log.entries().empty());
  EXPECT_EQ(log.takeDropped(), 0);
  EXPECT_EQ(echoed, "error: the scene is broken\n");
  log.setRecording(true);
  log.add("vibrate");
  EXPECT_THAT(log.entries(), testing::ElementsAre("vibrate"));
}

TEST(EventLog, KindsAreTheKnownOnesAndThoseSeen) {
  EventLog log;
  EXPECT_TRUE(log.isKind("vibrate"));    // known, none recorded yet
  EXPECT_TRUE(log.isKind("error"));      // known
  EXPECT_FALSE(log.isKind("vibrates"));  // a near miss is no kind
  EXPECT_FALSE(log.isKind(""));
  log.add("physics-step 3");  // a kind some later part records
  EXPECT_TRUE(log.isKind("physics-step"));
  log.take();
  EXPECT_FALSE(log.isKind("physics-step"));
}

}  // namespace nh
