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

#include <coroutine>
#include <exception>
#include <utility>

namespace gb {

class Sequence {
 public:
  struct promise_type {
    double wakeTime = 0.0;   // scaled game time at which the current wait ends
    unsigned long waitPass = 0;  // the scheduler pass in which the wait began

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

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

// Waits this many seconds of scaled game time.
struct WaitForSeconds {
  explicit WaitForSeconds(float delaySeconds) : seconds(delaySeconds) {}
  float seconds;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle handle) const;
  void await_resume() const noexcept {}
};

}  // namespace gb
