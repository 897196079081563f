#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/Sequence.h"

namespace nh {

class Engine;

// The coroutine frames of started sequences, each owned here until it ends, is stopped or its
// behaviour goes away, so no frame is ever resumed after its behaviour is gone. Behaviours are
// known by their engine id: the owner may be freed before one of its frames is.
class SequenceRunner {
 public:
  explicit SequenceRunner(Engine& engine) : engine_(&engine) {}
  SequenceRunner(const SequenceRunner&) = delete;
  SequenceRunner& operator=(const SequenceRunner&) = delete;

  // Takes over the frame of a sequence of behaviour `ownerId`; its id, not yet run.
  std::uint64_t adopt(Sequence::Handle handle, std::uint64_t ownerId);
  // Runs the sequence up to its next wait; ends it when it finished or was stopped meanwhile.
  void resume(std::uint64_t id);
  // Stops every sequence of the behaviour; one that is running right now ends once it suspends.
  void stopAll(std::uint64_t ownerId);
  // `co_await stopAll()` inside sequence `id`: its behaviour's sequences, itself included.
  void stopAllFrom(std::uint64_t id);
  // Sequences of the behaviour not yet ended or stopped.
  int count(std::uint64_t ownerId) const;
  // The behaviour of a sequence that may still wait; none once it was ended or stopped.
  std::optional<std::uint64_t> waitingOwner(std::uint64_t id) const;
  bool contains(std::uint64_t id) const { return records_.contains(id); }
  // The behaviour is gone: the frames not running now are freed (call after stopAll).
  void forgetOwner(std::uint64_t ownerId);
  // Frames started and not yet ended.
  std::size_t size() const { return records_.size(); }
  // Frees every frame (the engine going away).
  void destroyAll();

 private:
  struct Record {
    Sequence::Handle handle;
    std::uint64_t ownerId = 0;
    bool running = false;
    bool killed = false;
  };
  void end(std::uint64_t id);

  Engine* engine_;
  std::unordered_map<std::uint64_t, Record> records_;
  std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> byOwner_;  // ids, started first
  std::uint64_t nextId_ = 1;
};

}  // namespace nh
