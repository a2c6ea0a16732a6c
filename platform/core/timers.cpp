#include "platform/core/timers.h"

#include <algorithm>

#include "platform/core/handle.h"

namespace gb {

void TimerQueue::Add(SlotId owner, std::function<void()> action, double deadline, double period) {
  const Key key{deadline, nextOrder_++};
  timers_.emplace(key, Timer{owner, std::move(action), period});
  byOwner_[OwnerKey(owner)].push_back(key);
}

void TimerQueue::Shift(double seconds) {
  std::map<Key, Timer> moved;
  for (auto& [key, timer] : timers_) moved.emplace(Key{key.first + seconds, key.second}, std::move(timer));
  timers_ = std::move(moved);
  for (auto& [owner, keys] : byOwner_) {
    for (Key& key : keys) key.first += seconds;
  }
}

void TimerQueue::Forget(SlotId owner, const Key& key) {
  const auto it = byOwner_.find(OwnerKey(owner));
  if (it == byOwner_.end()) return;
  std::vector<Key>& keys = it->second;
  keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
  if (keys.empty()) byOwner_.erase(it);
}

void TimerQueue::CancelFor(SlotId owner) {
  const auto it = byOwner_.find(OwnerKey(owner));
  if (it == byOwner_.end()) return;
  for (const Key& key : it->second) timers_.erase(key);
  byOwner_.erase(it);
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
    Forget(timer.owner, node.key());
    if (!detail::ResolveComponent(timer.owner)) continue;  // its component is gone
    if (timer.period > 0.0) {
      // Re-arm before calling, so the callback may cancel it.
      const Key next{node.key().first + timer.period, nextOrder_++};
      auto action = timer.action;
      byOwner_[OwnerKey(timer.owner)].push_back(next);
      timers_.emplace(next, std::move(timer));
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
