/*
 * Holds the headless audio backend to the shared audio output cases, through a factory that makes
 * new instances, and checks that the engine's listener volume arrives there.
 */
#include "backends/headless/HeadlessAudio.h"
#include "platform/backend/AudioOutputCases.h"

namespace nh {
namespace {

class HeadlessAudioTest : public enginetest::EngineFixture {};

TEST_F(HeadlessAudioTest, FollowsTheAudioOutputCases) {
  test::runAudioOutputCases(*this, [] { return std::make_unique<HeadlessAudio>(); });
}

// The listener volume reaches the output.
TEST_F(HeadlessAudioTest, ListenerVolumeReachesTheOutput) {
  engine->setListenerVolume(0);
  EXPECT_EQ(dynamic_cast<HeadlessAudio&>(engine->audio()).listenerVolume(), 0);
}

}  // namespace
}  // namespace nh
