// Game time: the fixed-step plan and the clock as components read it.

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace gb {

FixedStepPlan PlanFixedSteps(double accumulator, double frameSeconds, double timeScale, double fixedStepSeconds,
                             double maxFrameSeconds) {
  const double frame = std::clamp(frameSeconds, 0.0, maxFrameSeconds);
  double total = accumulator + frame * std::max(timeScale, 0.0);
  // A hair of tolerance, so 0.02 s made of frames of 1/60 s lands on the step.
  const double steps = std::floor((total + 1e-9) / fixedStepSeconds);
  total -= steps * fixedStepSeconds;
  return {static_cast<int>(steps), std::max(total, 0.0)};
}

float Time::deltaTime() {
  const GameClock& c = Engine::Current().clock();
  return static_cast<float>(c.inFixedStep ? c.fixedDeltaTime : c.deltaTime);
}
float Time::unscaledDeltaTime() { return static_cast<float>(Engine::Current().clock().unscaledDeltaTime); }
float Time::time() { return static_cast<float>(Engine::Current().clock().time); }
double Time::timeAsDouble() { return Engine::Current().clock().time; }
float Time::unscaledTime() { return static_cast<float>(Engine::Current().clock().unscaledTime); }
float Time::fixedDeltaTime() { return static_cast<float>(Engine::Current().clock().fixedDeltaTime); }
float Time::timeScale() { return static_cast<float>(Engine::Current().clock().timeScale); }
void Time::SetTimeScale(float scale) { Engine::Current().clock().timeScale = std::max(scale, 0.0f); }
long Time::frameCount() { return Engine::Current().clock().frameCount; }

}  // namespace gb
