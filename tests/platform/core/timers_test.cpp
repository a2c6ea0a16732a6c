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

// Two behaviours of 0 s that switch each other on: each switch waits for the
// next frame, so a frame ends instead of spinning for ever.
class PingPong : public Component {
  GB_COMPONENT(PingPong)
  int switches = 0;
  void Switch() {
    ++switches;
    Invoke(&PingPong::Switch, 0.0f);
  }
};

TEST_F(TimersTest, ATimerThatComesDueWhileTimersRunWaitsForTheNextFrame) {
  auto* pingPong = counter->gameObject().AddComponent<PingPong>();
  pingPong->Invoke(&PingPong::Switch, 0.0f);
  Frames(5);
  EXPECT_EQ(pingPong->switches, 5);

  // A timer made during the pass waits even when older ones are still due
  // later in the same pass; those older ones still fire now.
  counter->Invoke([this] { counter->Invoke(&Counter::Count, 0.0f); }, 0.01f);
  counter->Invoke(&Counter::Count, 0.015f);
  Frames(1);
  EXPECT_EQ(counter->calls, 1) << "the older timer fires in this frame, the new one waits";
  Frames(1);
  EXPECT_EQ(counter->calls, 2);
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

// A waiter that notes the frame its wait ends in.
class FrameWaiter : public Component {
  GB_COMPONENT(FrameWaiter)
  long resumedAt = -1;
  Sequence Wait(float seconds) {
    co_await WaitForSeconds(seconds);
    resumedAt = Time::frameCount();
  }
};

// A timer and a sequence's wait, begun before the clock starts again, end
// as long after as they had left.
TEST_F(TimersTest, KeepTheTimeTheyHadLeftWhenTheClockStartsAgain) {
  RunSeconds(2.0);
  counter->Invoke(&Counter::Count, 0.5f);
  auto* waiter = counter->gameObject().AddComponent<FrameWaiter>();
  waiter->StartCoroutine(waiter->Wait(0.5f));
  RunSeconds(0.2);
  engine.RestartClock();
  EXPECT_EQ(engine.clock().time, 0.0);
  RunSeconds(0.25);
  EXPECT_EQ(counter->calls, 0);
  EXPECT_EQ(waiter->resumedAt, -1);
  RunSeconds(0.1);
  ASSERT_EQ(counter->calls, 1);
  EXPECT_NEAR(counter->times[0], 0.3, 0.02);
  EXPECT_NEAR(waiter->resumedAt, 18, 1);
}

TEST_F(TimersTest, TheGamesDelaysEndOnTheirExactFrameAtSixtyFramesASecond) {
  struct Case {
    const char* what;
    float seconds;
    long frame;
  };
  const std::vector<Case> cases = {
      {"a bomb's fuse", 3.0f, 180},         {"a blast", 1.0f, 60},           {"a death", 1.25f, 75},
      {"a scene change after its click", 0.5f, 30}, {"the exit after the last ghost", 1.0f, 60},
      {"the loss after the last player", 3.0f, 180}, {"the ad after a win", 3.5f, 210},
      {"the win buttons", 4.0f, 240},       {"the loss buttons", 2.5f, 150}, {"a walking frame", 0.15f, 9},
      {"a blast frame", 0.2f, 12},          {"a bomb frame", 0.25f, 15},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    SetUp();
    const long start = Time::frameCount();
    counter->Invoke(&Counter::Count, test.seconds);
    auto* waiter = counter->gameObject().AddComponent<FrameWaiter>();
    waiter->StartCoroutine(waiter->Wait(test.seconds));
    GameObject* doomed = engine.CreateObject("Doomed");
    engine.Destroy(doomed, test.seconds);
    const ObjectRef watch(doomed);
    long fired = -1, gone = -1;
    for (int i = 0; i < test.frame + 5 && (fired < 0 || gone < 0); ++i) {
      Frames(1);
      if (fired < 0 && counter->calls > 0) fired = Time::frameCount() - start;
      if (gone < 0 && !watch) gone = Time::frameCount() - start;
    }
    EXPECT_EQ(fired, test.frame) << "timer";
    EXPECT_EQ(waiter->resumedAt - start, test.frame) << "wait";
    EXPECT_EQ(gone, test.frame) << "delayed destroy";
  }
}

}  // namespace
}  // namespace gb::testing
