#pragma once
// Resumable sequences: an operation with waits in game time.
//
//   Sequence BombController::PlaceBomb() {
//     ...
//     co_await WaitForSeconds(bombFuseTime);
//     ...
//   }
//   StartCoroutine(PlaceBomb());
//
// A sequence belongs to the scene object of the component that started it. It
// runs at once up to its first wait; a wait ends in the timers-and-sequences
// phase of the first frame whose scaled game time has reached its end, so at
// time scale 0 it stands still. Deactivating or destroying the object ends the
// sequence where it stands: its remaining steps never run.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>  // older standard libraries (the browser build's)
#endif
#include <cstddef>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/handle.h"

namespace gb {

// The coroutine types, from wherever the standard library keeps them.
#if __has_include(<coroutine>)
namespace coro = std;
#else
namespace coro = std::experimental;
#endif

class Sequence {
 public:
  struct promise_type {
    double wakeTime = 0.0;   // scaled game time at which the current wait ends
    unsigned long waitPass = 0;  // the scheduler pass in which the wait began

    Sequence get_return_object() { return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle handle) : handle_(handle) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  // Hands the coroutine over to its new owner (the scheduler).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// The running sequences of an engine, beside its timers. A sequence runs at
// once up to its first wait; each pass resumes those whose wait has ended,
// but never one that began its wait in the same pass.
class SequenceScheduler {
 public:
  SequenceScheduler() = default;
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;
  ~SequenceScheduler() { Clear(); }

  // Takes the sequence over and runs it up to its first wait.
  void Start(SlotId owner, Sequence::Handle handle);
  // The sequence on the stack starts a wait until wakeTime (scaled seconds).
  void Wait(Sequence::Handle handle, double wakeTime);
  // Resumes every sequence whose wait has ended by now.
  void ResumeDue(double now);
  // Ends every sequence whose owner gone(owner) says is gone; one that is
  // running now ends when it next suspends.
  void EndWhere(const std::function<bool(SlotId)>& gone);
  // Every wait's end moved by seconds (the clock started again).
  void Shift(double seconds);
  // Sequences that have not finished (waiting or running).
  size_t count() const;
  void Clear();

 private:
  struct Running {
    SlotId owner;
    Sequence::Handle handle;
    bool killed = false;
  };
  void Resume(size_t index);
  void Compact();

  std::vector<Running> running_;
  Sequence::Handle current_;
  unsigned long pass_ = 0;
};

// Waits this many seconds of scaled game time.
struct WaitForSeconds {
  explicit WaitForSeconds(float delaySeconds) : seconds(delaySeconds) {}
  float seconds;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle handle) const;
  void await_resume() const noexcept {}
};

}  // namespace gb
