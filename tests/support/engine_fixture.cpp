/*
 * Steps a test engine by hand: a scene is registered under its name and loaded at once, then
 * frames run one by one, while probes note their steps in the caller's list.
 */
#include "tests/support/engine_fixture.h"

#include "platform/log/log.h"

namespace gb::testing {

EngineTest::EngineTest() { Debug::SetEcho(false); }

void EngineTest::LoadScene(const std::string& name, std::function<void()> build) {
  int index = engine.scenes().IndexOf(name);
  // A name already registered keeps its first build function; a later one is ignored.
  if (index < 0) {
    index = engine.scenes().Register(name, [build](std::string&) { return std::optional<SceneBuild>(build); });
  }
  std::string error;
  ASSERT_TRUE(engine.LoadSceneNow(index, &error)) << error;
}

void EngineTest::Frames(int n, double dt) {
  for (int i = 0; i < n; ++i) engine.RunFrame(dt);
}

// The half-frame margin keeps rounding error from adding a frame: 1 second at 0.25 runs four.
void EngineTest::RunSeconds(double seconds, double dt) {
  const double end = engine.clock().unscaledTime + seconds;
  while (engine.clock().unscaledTime + dt * 0.5 < end) engine.RunFrame(dt);
}

Probe* AddProbe(GameObject* object, std::vector<std::string>& steps, std::string label) {
  Probe* probe = object->AddComponent<Probe>();
  probe->steps = &steps;
  probe->label = std::move(label);
  return probe;
}

}  // namespace gb::testing
