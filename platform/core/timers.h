#pragma once
// Timers by operation: call something of a component after a delay, or again
// and again with a period. They count scaled game time, keep running while
// their component is disabled or its object inactive, and end with the
// component. A repeating timer adds its period to its deadline, so it carries
// any overshoot instead of drifting.

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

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
  // Every deadline moved by seconds (the clock started again).
  void Shift(double seconds);
  size_t size() const { return timers_.size(); }

 private:
  struct Timer {
    SlotId owner;
    std::function<void()> action;
    double period;
  };
  using Key = std::pair<double, uint64_t>;  // deadline, then order of creation
  static uint64_t OwnerKey(SlotId owner) { return (static_cast<uint64_t>(owner.generation) << 32) | owner.index; }
  void Forget(SlotId owner, const Key& key);
  std::map<Key, Timer> timers_;
  // Each owner's timers, so a component that ends cancels its own without
  // a look at everyone else's.
  std::unordered_map<uint64_t, std::vector<Key>> byOwner_;
  uint64_t nextOrder_ = 0;
};

}  // namespace gb
