// Resumable sequences: waits in game time, and their end with the object.

#include "tests/support/engine_fixture.h"

namespace gb::testing {
namespace {

class Walker : public Component {
  GB_COMPONENT(Walker)
  std::vector<std::string> steps;

  // Runs in three parts: "first" at the start, "second" after 1 s of game time, "third" after 2 s.
  // The tests read steps to tell how far it got.
  Sequence Walk() {
    steps.push_back("first");
    co_await WaitForSeconds(1.0f);
    steps.push_back("second");
    co_await WaitForSeconds(1.0f);
    steps.push_back("third");
  }
};

class SequenceTest : public EngineTest {
 protected:
  void SetUp() override {
    LoadScene("Sequences", [this] { walker = engine.CreateObject("Walker")->AddComponent<Walker>(); });
    Frames(1);
  }
  Walker* walker = nullptr;
};

TEST_F(SequenceTest, RunsToItsFirstWaitAtOnceThenByGameTime) {
  walker->StartCoroutine(walker->Walk());
  EXPECT_EQ(walker->steps, (std::vector<std::string>{"first"}));
  // The checks sit at about 0.9, 1.1 and 2.1 s, a tenth of a second off the waits' ends at 1 and 2
  // s, so frame rounding does not tip them.
  RunSeconds(0.9);
  EXPECT_EQ(walker->steps.size(), 1u);
  RunSeconds(0.2);
  EXPECT_EQ(walker->steps, (std::vector<std::string>{"first", "second"}));
  RunSeconds(1.0);
  EXPECT_EQ(walker->steps.size(), 3u);
  EXPECT_EQ(engine.sequenceCount(), 0u);
}

TEST_F(SequenceTest, StandsStillAtTimeScaleZero) {
  walker->StartCoroutine(walker->Walk());
  Time::SetTimeScale(0.0f);
  RunSeconds(5.0);
  EXPECT_EQ(walker->steps.size(), 1u);
  Time::SetTimeScale(1.0f);
  // The 5 s at scale 0 counted for nothing, so the first wait still has its full 1 s to go.
  RunSeconds(1.05);
  EXPECT_EQ(walker->steps.size(), 2u);
}

TEST_F(SequenceTest, EndsForGoodWhenItsObjectIsDeactivated) {
  walker->StartCoroutine(walker->Walk());
  RunSeconds(0.5);
  walker->gameObject().SetActive(false);
  EXPECT_EQ(engine.sequenceCount(), 0u);
  walker->gameObject().SetActive(true);
  RunSeconds(3.0);
  EXPECT_EQ(walker->steps, (std::vector<std::string>{"first"}));
}

TEST_F(SequenceTest, KeepsRunningWhenOnlyItsComponentIsDisabled) {
  walker->StartCoroutine(walker->Walk());
  walker->SetEnabled(false);
  RunSeconds(2.1);
  EXPECT_EQ(walker->steps.size(), 3u);
}

TEST_F(SequenceTest, EndsWhenItsObjectIsDestroyedAndNeverStartsOnAnInactiveOne) {
  walker->StartCoroutine(walker->Walk());
  // Leaves walker dangling, so from here on the test asks the engine for the count instead of
  // reading steps.
  engine.DestroyImmediate(&walker->gameObject());
  EXPECT_EQ(engine.sequenceCount(), 0u);
  RunSeconds(2.0);

  Walker* idle = engine.CreateObject("Idle")->AddComponent<Walker>();
  idle->gameObject().SetActive(false);
  // On an active object this call would record "first" before returning; empty steps show the body
  // was not entered at all.
  idle->StartCoroutine(idle->Walk());
  EXPECT_TRUE(idle->steps.empty());
  EXPECT_EQ(engine.sequenceCount(), 0u);
}

}  // namespace
}  // namespace gb::testing
