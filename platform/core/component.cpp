// Components: the calls a component makes on the engine.

#include "platform/core/engine.h"

namespace gb {

Transform& Component::transform() const { return owner_->transform; }

void Component::SetEnabled(bool value) { Engine::Current().SetComponentEnabled(*this, value); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

void Component::AddTimer(std::function<void()> action, float delaySeconds, float periodSeconds) {
  Engine& engine = Engine::Current();
  timed_ = true;
  // The deadline is absolute scaled time: at clock time 10, a delay of 2 falls due at 12. Invoke
  // passes a period of 0.
  engine.timers().Add(id_, std::move(action), engine.clock().time + delaySeconds, periodSeconds);
}

// Timers are matched by this component's id. timed_ stays set even when none are left.
void Component::CancelInvoke() { Engine::Current().timers().CancelFor(id_); }

void Component::StartCoroutine(Sequence sequence) { Engine::Current().StartSequence(*this, std::move(sequence)); }

}  // namespace gb
