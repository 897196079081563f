/*
 * Plays the timed pictures and signs before a school lesson: start() switches the chase rig off
 * and launches the sequence, which shows the right manoeuvre, then the wrong one, and finally
 * hands over to the GameManager.
 */
#include "missions/L3Cutscenee.h"

#include "missions/GameManager.h"
#include "platform/components/AudioSource.h"
#include "platform/core/SceneAccess.h"

namespace nh {

void L3Cutscenee::start() {
  if (!game) return;
  safe::setActive(game->brexcam, false);
  startSequence(DElay());
}

// 19.5 s in all (seconds of game time).
Sequence L3Cutscenee::DElay() {
  if (!game) co_return;
  co_await wait(1);
  safe::setActive(correct, true);
  co_await wait(4);
  safe::setActive(game->addition, true);
  safe::play(game->good_Job);
  safe::setActive(correct, false);
  co_await wait(4);
  safe::setActive(redline, true);
  safe::setActive(wrong, true);
  co_await wait(0.5);
  safe::setActive(game->deeduction, true);
  safe::setActive(game->redlinee, true);
  co_await wait(4);
  safe::setActive(wrong, false);
  co_await wait(1);
  safe::setActive(game->redlinee, false);
  safe::play(game->good_Job);
  co_await wait(2);
  // Up from 16.5 s on, 3 s ahead of the hand-over.
  safe::setActive(safe::at(game->Panels_, GameManager::kTransitionPanel), true);
  co_await wait(3);
  game->Level3_M3();
}

}  // namespace nh
