/*
 * Holds started coroutine frames by id and drives them: adopt registers a frame, resume runs one
 * step, and end frees it. A step may stop its own behaviour's sequences, but a running coroutine
 * must not be destroyed, so stopAll only marks such a frame killed and resume frees it afterwards.
 * Records are looked up again after code that could have removed them.
 */
#include "platform/core/SequenceRunner.h"

#include <algorithm>

namespace nh {

std::uint64_t SequenceRunner::adopt(Sequence::Handle handle, std::uint64_t ownerId) {
  const std::uint64_t id = nextId_++;
  handle.promise().engine = engine_;
  handle.promise().id = id;
  records_.emplace(id, Record{handle, ownerId});
  byOwner_[ownerId].push_back(id);
  return id;
}

void SequenceRunner::resume(std::uint64_t id) {
  auto it = records_.find(id);
  if (it == records_.end()) return;
  if (it->second.killed) {
    end(id);
    return;
  }
  it->second.running = true;
  Sequence::Handle h = it->second.handle;
  h.resume();
  // The step may have started or ended other sequences: the map may have moved.
  it = records_.find(id);
  // Checked before h.done(), which must not be asked of a destroyed frame.
  if (it == records_.end()) return;
  it->second.running = false;
  if (h.done() || it->second.killed) end(id);
}

void SequenceRunner::end(std::uint64_t id) {
  auto it = records_.find(id);
  if (it == records_.end()) return;
  // The owner's list may already be gone, if forgetOwner ran during this frame's step.
  if (auto owner = byOwner_.find(it->second.ownerId); owner != byOwner_.end()) {
    std::erase(owner->second, id);
  }
  it->second.handle.destroy();
  records_.erase(it);
}

void SequenceRunner::stopAll(std::uint64_t ownerId) {
  auto owner = byOwner_.find(ownerId);
  if (owner == byOwner_.end()) return;
  const auto ids = owner->second;  // ending one edits the list
  for (auto id : ids) {
    auto rec = records_.find(id);
    if (rec == records_.end()) continue;
    if (rec->second.running) {
      rec->second.killed = true;  // its resumer destroys it once it suspends
    } else {
      end(id);
    }
  }
}

void SequenceRunner::stopAllFrom(std::uint64_t id) {
  auto it = records_.find(id);
  if (it == records_.end()) return;
  stopAll(it->second.ownerId);
  // Looked up again, as stopAll has freed the record unless it was running.
  it = records_.find(id);
  if (it != records_.end()) it->second.killed = true;
}

int SequenceRunner::count(std::uint64_t ownerId) const {
  auto owner = byOwner_.find(ownerId);
  if (owner == byOwner_.end()) return 0;
  int n = 0;
  for (auto id : owner->second) {
    auto rec = records_.find(id);
    // A killed frame keeps its record until it suspends but no longer counts: three ids, one of
    // them killed, give 2.
    if (rec != records_.end() && !rec->second.killed) ++n;
  }
  return n;
}

std::optional<std::uint64_t> SequenceRunner::waitingOwner(std::uint64_t id) const {
  auto it = records_.find(id);
  if (it == records_.end() || it->second.killed) return std::nullopt;
  return it->second.ownerId;
}

void SequenceRunner::forgetOwner(std::uint64_t ownerId) {
  auto owner = byOwner_.find(ownerId);
  if (owner == byOwner_.end()) return;
  // Frames that were running when killed are destroyed by their resumer; drop the rest now.
  for (auto id : owner->second) {
    // Frees in place instead of calling end(), which would edit the list being walked.
    auto rec = records_.find(id);
    if (rec != records_.end() && !rec->second.running) {
      rec->second.handle.destroy();
      records_.erase(rec);
    }
  }
  byOwner_.erase(owner);
}

void SequenceRunner::destroyAll() {
  // No frame may be running here, since only a suspended coroutine can be destroyed.
  for (auto& [id, rec] : records_) rec.handle.destroy();
  records_.clear();
  byOwner_.clear();
}

}  // namespace nh
