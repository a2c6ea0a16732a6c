#pragma once
// Timers by operation: call something of a component after a delay, or again
// and again with a period. They count scaled game time, keep running while
// their component is disabled or its object inactive, and end with the
// component. A repeating timer adds its period to its deadline, so it carries
// any overshoot instead of drifting.

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "platform/core/handle.h"

namespace gb {

class TimerQueue {
 public:
  void Add(SlotId owner, std::function<void()> action, double deadline, double period);
  void CancelFor(SlotId owner);
  // Fires, in deadline order, every timer that was waiting when the call began
  // and is due at or before now. A timer added or re-armed during the call
  // waits for the next one, even when it is already due: two timers that
  // start each other with no delay take turns once a frame instead of
  // spinning inside one.
  void FireDue(double now);
  size_t size() const { return timers_.size(); }

 private:
  struct Timer {
    SlotId owner;
    std::function<void()> action;
    double period;
  };
  using Key = std::pair<double, uint64_t>;  // deadline, then order of creation
  std::map<Key, Timer> timers_;
  uint64_t nextOrder_ = 0;
};

}  // namespace gb
