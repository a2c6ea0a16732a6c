/*
 * Runs coroutines against scaled game time. Start takes over a handle and resumes it; awaiting
 * WaitForSeconds calls Wait, which stores the wake time in the promise, and ResumeDue picks it up
 * once that time is reached. A finished or killed sequence is destroyed and its handle emptied,
 * and Compact later drops the empty entries.
 */
#include "platform/core/sequence.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace gb {

void WaitForSeconds::await_suspend(Sequence::Handle handle) const {
  Engine& engine = Engine::Current();
  engine.sequences().Wait(handle, engine.clock().time + seconds);
}

void SequenceScheduler::Start(SlotId owner, Sequence::Handle handle) {
  running_.push_back({owner, handle, false});
  Resume(running_.size() - 1);
  Compact();
}

// Keeps the time left in a wait: one ending at 12 with the clock at 10 ends at 2 after a shift of
// -10.
void SequenceScheduler::Shift(double seconds) {
  for (Running& r : running_) {
    if (r.handle) r.handle.promise().wakeTime += seconds;
  }
}

void SequenceScheduler::Wait(Sequence::Handle handle, double wakeTime) {
  handle.promise().wakeTime = wakeTime;
  handle.promise().waitPass = pass_;
}

void SequenceScheduler::Resume(size_t index) {
  Sequence::Handle handle = running_[index].handle;
  Sequence::Handle outer = current_;
  current_ = handle;
  handle.resume();
  current_ = outer;
  Running& r = running_[index];  // the list may have grown meanwhile
  if (r.killed || handle.done()) {
    handle.destroy();
    r.handle = {};
  }
}

void SequenceScheduler::ResumeDue(double now) {
  ++pass_;
  const size_t count = running_.size();
  for (size_t i = 0; i < count; ++i) {
    // Not used after Resume, since a sequence started in there can grow running_ and move its
    // entries.
    Running& r = running_[i];
    if (!r.handle || r.killed) continue;
    const Sequence::promise_type& p = r.handle.promise();
    if (p.waitPass == pass_ || p.wakeTime > now) continue;
    Resume(i);
  }
  Compact();
}

void SequenceScheduler::EndWhere(const std::function<bool(SlotId)>& gone) {
  for (Running& r : running_) {
    if (!r.handle || r.killed || !gone(r.owner)) continue;
    if (r.handle == current_) {
      r.killed = true;  // it is on the stack: end it when it next suspends
      continue;
    }
    r.handle.destroy();
    r.handle = {};
  }
}

void SequenceScheduler::Compact() {
  if (current_) return;  // a resume is on the stack and holds an index
  std::erase_if(running_, [](const Running& r) { return !r.handle; });
}

size_t SequenceScheduler::count() const {
  return static_cast<size_t>(
      std::count_if(running_.begin(), running_.end(), [](const Running& r) { return r.handle && !r.killed; }));
}

void SequenceScheduler::Clear() {
  for (Running& r : running_) {
    if (r.handle) r.handle.destroy();
  }
  running_.clear();
}

}  // namespace gb
