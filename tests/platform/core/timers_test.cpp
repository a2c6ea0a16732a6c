// Timers by operation: delay, repeat, time scale, disabled and inactive owners.

#include "tests/support/engine_fixture.h"

namespace gb::testing {
namespace {

class Counter : public Component {
  GB_COMPONENT(Counter)
  int calls = 0;
  std::vector<double> times;
  void Count() {
    ++calls;
    times.push_back(Engine::Current().clock().time);
  }
};

class TimersTest : public EngineTest {
 protected:
  void SetUp() override {
    LoadScene("Timers", [this] { counter = engine.CreateObject("Owner")->AddComponent<Counter>(); });
  }
  Counter* counter = nullptr;
};

struct TimerCase {
  const char* name;
  std::function<void(Counter&)> arrange;  // before the timer runs
  float delay;
  float period;  // 0: once
  double runSeconds;
  int expectedCalls;
};

TEST_F(TimersTest, FireByScaledGameTimeWhateverTheOwnersState) {
  const std::vector<TimerCase> cases = {
      {"once, not yet", [](Counter&) {}, 1.0f, 0.0f, 0.9, 0},
      {"once", [](Counter&) {}, 1.0f, 0.0f, 2.0, 1},
      {"repeating: first call after one period", [](Counter&) {}, 0.25f, 0.25f, 0.2, 0},
      {"repeating: every period", [](Counter&) {}, 0.25f, 0.25f, 1.01, 4},
      {"time scale 0 stands still", [](Counter&) { Time::SetTimeScale(0.0f); }, 0.1f, 0.1f, 2.0, 0},
      {"owner disabled", [](Counter& c) { c.SetEnabled(false); }, 0.5f, 0.0f, 1.0, 1},
      {"owner's object inactive", [](Counter& c) { c.gameObject().SetActive(false); }, 0.5f, 0.0f, 1.0, 1},
      {"cancelled", [](Counter& c) { c.CancelInvoke(); }, 0.5f, 0.5f, 2.0, 0},
  };
  for (const TimerCase& test : cases) {
    SCOPED_TRACE(test.name);
    SetUp();
    Time::SetTimeScale(1.0f);
    if (test.period > 0.0f) {
      counter->InvokeRepeating(&Counter::Count, test.delay, test.period);
    } else {
      counter->Invoke(&Counter::Count, test.delay);
    }
    test.arrange(*counter);
    RunSeconds(test.runSeconds);
    EXPECT_EQ(counter->calls, test.expectedCalls);
  }
  Time::SetTimeScale(1.0f);
}

TEST_F(TimersTest, RepeatingTimerCarriesItsOvershoot) {
  // Frames of 0.25 s against a period of 0.3 s: deadlines 0.3, 0.6, 0.9, 1.2
  // are each reached a little late, and the lateness does not add up.
  counter->InvokeRepeating(&Counter::Count, 0.3f, 0.3f);
  Frames(5, 0.25);
  EXPECT_EQ(counter->calls, 4);
}

TEST_F(TimersTest, ResumeWhenTheTimeScaleReturns) {
  counter->Invoke(&Counter::Count, 0.5f);
  Time::SetTimeScale(0.0f);
  RunSeconds(3.0);
  EXPECT_EQ(counter->calls, 0);
  Time::SetTimeScale(1.0f);
  RunSeconds(0.6);
  EXPECT_EQ(counter->calls, 1);
}

TEST_F(TimersTest, EndWithTheirComponent) {
  counter->Invoke(&Counter::Count, 0.5f);
  engine.DestroyImmediate(&counter->gameObject());
  RunSeconds(1.0);
  EXPECT_EQ(engine.timers().size(), 0u);
}

}  // namespace
}  // namespace gb::testing
