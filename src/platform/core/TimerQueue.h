#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace nh {

struct OpInfo;

// The engine's delayed calls and sequence waits, due in game time. Kept as a heap because a
// frame asks only for what is due; ties fire in the order they were scheduled, so two calls
// queued for the same moment run as the game asked for them.
class TimerQueue {
 public:
  struct Timer {
    double due;  // game time, seconds
    std::uint64_t order;
    std::uint64_t behaviourId;
    std::uint64_t epoch;     // the behaviour's cancel epoch when scheduled
    const OpInfo* op;        // a delayed call, or
    std::uint64_t sequence;  // a sequence wait (when op is null)
  };

  // Queues a delayed call of `op` for a behaviour, or (op null) a wait of `sequence`.
  void push(double due, std::uint64_t behaviourId, std::uint64_t epoch, const OpInfo* op,
            std::uint64_t sequence);
  // Hands every timer due by `dueBy` to `fire`, earliest first. Timers that firing queues wait
  // for the next call even when already due, so a call that schedules itself for 0 seconds runs
  // once a frame rather than for ever.
  void fireDue(double dueBy, const std::function<void(const Timer&)>& fire);
  // Drops the timers `stale` picks (those of ended behaviours and sequences).
  void removeIf(const std::function<bool(const Timer&)>& stale);
  std::size_t size() const { return heap_.size(); }

 private:
  void pushHeap(const Timer& t);

  std::vector<Timer> heap_;  // a min-heap on (due, order)
  std::uint64_t nextOrder_ = 1;
};

}  // namespace nh
