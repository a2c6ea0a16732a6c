#pragma once
// Game time: one shared time scale, the frame delta and the fixed physics step.

namespace gb {

// How many fixed steps a frame runs. Frame time beyond maxFrameSeconds is
// dropped (a phone coming back from the background must not replay minutes),
// then scaled; the rest carries to the next frame in the accumulator.
struct FixedStepPlan {
  int steps = 0;
  double accumulator = 0.0;
};
FixedStepPlan PlanFixedSteps(double accumulator, double frameSeconds, double timeScale, double fixedStepSeconds,
                             double maxFrameSeconds);

// Timers, waits and delayed destroys meet their deadlines within this many
// seconds: frames of 1/60 s add up to a hair short of the times the game
// means (and a float delay such as 0.15f is a hair long), yet a 3 s fuse must
// end on frame 180 and a 1.25 s death on frame 75.
inline constexpr double kDeadlineTolerance = 1e-6;

// The engine's clock. Read it through Time.
struct GameClock {
  double time = 0.0;               // scaled game seconds since the engine started
  double unscaledTime = 0.0;       // seconds of frames since the engine started
  double deltaTime = 0.0;          // scaled seconds of this frame
  double unscaledDeltaTime = 0.0;  // seconds of this frame (clamped)
  double timeScale = 1.0;
  double fixedDeltaTime = 0.02;
  double maxFrameSeconds = 0.25;
  double accumulator = 0.0;
  long frameCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  // Scaled seconds of this frame; inside FixedUpdate, the fixed step.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static float fixedDeltaTime();
  static float timeScale();
  // 0 stands timers, waits, animations and physics still; frame steps still run.
  static void SetTimeScale(float scale);
  static long frameCount();
};

}  // namespace gb
