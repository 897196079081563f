#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace nh {

class Engine;

// A timed sequence: a coroutine of steps separated by waits in game time.
//
//   Sequence Garage::DelayForPanelExit() {
//     co_await wait(2);
//     ...
//   }
//
// Calling the member function only builds the sequence; `Behaviour::startSequence` hands it to the
// engine, which runs its first step at once and resumes it after each wait. The engine owns every
// started frame and destroys it when the sequence ends, is stopped, or its behaviour goes away, so
// a sequence is never resumed after its behaviour is gone.
class Sequence {
 public:
  struct promise_type {
    Engine* engine = nullptr;
    std::uint64_t id = 0;  // engine's handle for this running sequence; 0 until started

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  bool empty() const { return !handle_; }
  // Gives up ownership of the frame (to the engine).
  Handle release() { return std::exchange(handle_, {}); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// `co_await wait(seconds)`: resumes the sequence once that much game time has passed.
struct WaitAwaiter {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

// `co_await stopAll()`: ends every sequence of the behaviour, this one included, right here.
struct StopAllAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

inline WaitAwaiter wait(double seconds) {
  return WaitAwaiter{seconds};
}

}  // namespace nh
