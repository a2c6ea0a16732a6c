#include "platform/core/timers.h"

#include "platform/core/handle.h"

namespace gb {

void TimerQueue::Add(SlotId owner, std::function<void()> action, double deadline, double period) {
  timers_.emplace(Key{deadline, nextOrder_++}, Timer{owner, std::move(action), period});
}

void TimerQueue::CancelFor(SlotId owner) {
  for (auto it = timers_.begin(); it != timers_.end();) {
    it = it->second.owner == owner ? timers_.erase(it) : std::next(it);
  }
}

void TimerQueue::FireDue(double now) {
  const uint64_t waitingBefore = nextOrder_;  // timers made from here on wait for the next call
  auto it = timers_.begin();
  while (it != timers_.end() && it->first.first <= now) {
    if (it->first.second >= waitingBefore) {
      ++it;
      continue;
    }
    auto node = timers_.extract(it++);
    Timer& timer = node.mapped();
    if (!detail::ResolveComponent(timer.owner)) continue;  // its component is gone
    if (timer.period > 0.0) {
      // Re-arm before calling, so the callback may cancel it.
      const double next = node.key().first + timer.period;
      auto action = timer.action;
      timers_.emplace(Key{next, nextOrder_++}, std::move(timer));
      action();
    } else {
      timer.action();
    }
    // A callback may have added or cancelled timers anywhere: go on from the
    // earliest one still waiting.
    it = timers_.begin();
  }
}

}  // namespace gb
