/*
 * Keeps timers in a heap and fires those that are due, earliest first and, for equal times, in the
 * order they were queued.
 */
#include "platform/core/TimerQueue.h"

#include <algorithm>

namespace nh {

namespace {
// The heap's order: the later timer is the greater.
bool later(const TimerQueue::Timer& a, const TimerQueue::Timer& b) {
  // Used as the heap's less-than, this puts the earliest timer in front.
  return a.due > b.due || (a.due == b.due && a.order > b.order);
}
}  // namespace

void TimerQueue::push(double due, std::uint64_t behaviourId, std::uint64_t epoch, const OpInfo* op,
                      std::uint64_t sequence) {
  pushHeap(Timer{due, nextOrder_++, behaviourId, epoch, op, sequence});
}

void TimerQueue::pushHeap(const Timer& t) {
  heap_.push_back(t);
  std::push_heap(heap_.begin(), heap_.end(), later);
}

void TimerQueue::fireDue(double dueBy, const std::function<void(const Timer&)>& fire) {
  const std::uint64_t limit = nextOrder_;
  std::vector<Timer> queuedWhileFiring;
  while (!heap_.empty() && heap_.front().due <= dueBy) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    const Timer t = heap_.back();
    heap_.pop_back();
    // Queued by a fire call of this same run, so it is held back; a timer that requeues itself
    // without delay would otherwise loop forever. With limit 5, order 4 fires and order 5 waits.
    if (t.order >= limit) {
      queuedWhileFiring.push_back(t);
      continue;
    }
    fire(t);
  }
  // pushHeap keeps the original order numbers, so ties still go to the first queued.
  for (const auto& t : queuedWhileFiring) pushHeap(t);
}

void TimerQueue::removeIf(const std::function<bool(const Timer&)>& stale) {
  std::erase_if(heap_, stale);
  std::make_heap(heap_.begin(), heap_.end(), later);
}

}  // namespace nh
