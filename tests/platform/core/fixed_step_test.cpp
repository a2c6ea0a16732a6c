// The fixed-step plan: frame time -> number of physics steps.

#include <gtest/gtest.h>

#include "platform/core/time.h"

namespace gb {
namespace {

// Feeds a run of equal frames through PlanFixedSteps, passing each plan's accumulator into the
// next call, then checks the summed steps and the time left over.
struct PlanCase {
  const char* name;
  double frameSeconds;
  int frames;
  double timeScale;
  int expectedSteps;         // over all frames
  double expectedRemainder;  // left in the accumulator
};

TEST(FixedStepPlan, TurnsFrameTimeIntoStepsOfTwentyMilliseconds) {
  // The 0.25 s left of the long frame holds 12 steps of 0.02 s, or 0.24 s, and leaves 0.01 s.
  const std::vector<PlanCase> cases = {
      {"60 fps for one second", 1.0 / 60.0, 60, 1.0, 50, 0.0},
      {"120 Hz display for one second", 1.0 / 120.0, 120, 1.0, 50, 0.0},
      {"30 fps for one second", 1.0 / 30.0, 30, 1.0, 50, 0.0},
      {"one frame after a 5 s suspend is cut to 0.25 s", 5.0, 1, 1.0, 12, 0.01},
      {"time scale 0", 1.0 / 60.0, 600, 0.0, 0, 0.0},
      {"half speed", 1.0 / 60.0, 60, 0.5, 25, 0.0},
  };
  for (const PlanCase& test : cases) {
    SCOPED_TRACE(test.name);
    double accumulator = 0.0;
    int steps = 0;
    for (int i = 0; i < test.frames; ++i) {
      const FixedStepPlan plan = PlanFixedSteps(accumulator, test.frameSeconds, test.timeScale, 0.02, 0.25);
      steps += plan.steps;
      accumulator = plan.accumulator;
    }
    EXPECT_EQ(steps, test.expectedSteps);
    // Sums of 1/60 are inexact, hence the tolerance. A step lost to rounding would leave about
    // 0.02 s and fail both checks.
    EXPECT_NEAR(accumulator, test.expectedRemainder, 1e-6);
  }
}

}  // namespace
}  // namespace gb
