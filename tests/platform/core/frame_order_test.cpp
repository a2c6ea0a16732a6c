// The order of a whole frame: services, component steps, timers, sequences,
// destruction, scene loads and drawing, proved with probes that record every
// step into one list.

#include "tests/support/engine_fixture.h"

namespace gb::testing {
namespace {

using Steps = std::vector<std::string>;

// A service that records every place of the frame it is called at.
class RecordingService : public EngineService {
 public:
  RecordingService(Steps& steps, std::string label) : steps_(steps), label_(std::move(label)) {}
  void BeforeFixedStep() override { Record("BeforeFixedStep"); }
  void FixedStep(double) override {
    Record("FixedStep");
    // Physics delivers the step's contacts at the end of its step.
    if (GameObject* target = contactTarget.get()) {
      Engine::Current().SendContact(*target, Engine::ContactKind::kTriggerEnter, {target, nullptr});
    }
  }
  void PollInput() override { Record("PollInput"); }
  void LateUpdate() override { Record("LateUpdate"); }
  void Draw() override { Record("Draw"); }
  void OnSceneLoaded() override { Record("OnSceneLoaded"); }
  ObjectRef contactTarget;

 private:
  void Record(const char* step) { steps_.push_back(label_ + ":" + step); }
  Steps& steps_;
  std::string label_;
};

// Starts a timer, a sequence, a destroy and a scene load from its first frame.
class FrameDriver : public Component {
  GB_COMPONENT(FrameDriver)

  Steps* steps = nullptr;
  ObjectRef doomed;
  bool loadNext = false;

 protected:
  void Update() override {
    if (started_) return;
    started_ = true;
    Invoke([this] { steps->push_back("timer"); }, 0.0f);
    StartCoroutine(Wait());
    Destroy(doomed.get());
    if (loadNext) SceneManager::LoadScene("Next");
  }

 private:
  Sequence Wait() {
    co_await WaitForSeconds(0.0f);
    steps->push_back("sequence");
  }
  bool started_ = false;
};

class FrameOrderTest : public EngineTest {
 protected:
  FrameOrderTest() {
    // Made in reverse, put in their slots: the frame follows the slots.
    for (ServiceSlot slot : {ServiceSlot::kRenderer, ServiceSlot::kStore, ServiceSlot::kAudio, ServiceSlot::kUi,
                             ServiceSlot::kAds, ServiceSlot::kInput, ServiceSlot::kPhysics}) {
      services.push_back(std::make_unique<RecordingService>(steps, kNames[static_cast<size_t>(slot)]));
      engine.SetService(slot, services.back().get());
    }
  }
  ~FrameOrderTest() override {
    engine.DestroyAll();
    for (size_t i = 0; i < static_cast<size_t>(ServiceSlot::kCount); ++i) engine.SetService(ServiceSlot(i), nullptr);
  }

  static constexpr const char* kNames[] = {"physics", "input", "ads", "ui", "audio", "store", "renderer"};
  std::vector<std::unique_ptr<RecordingService>> services;
};

TEST_F(FrameOrderTest, AFrameRunsItsPlacesInOrderAndEachPlaceCallsTheServicesInSlotOrder) {
  engine.scenes().Register("Next", [this](std::string&) {
    return std::optional<SceneBuild>([this] { AddProbe(engine.CreateObject("N"), steps, "N"); });
  });
  LoadScene("First", [this] {
    GameObject* p = engine.CreateObject("P");
    AddProbe(p, steps, "P");
    FrameDriver* driver = p->AddComponent<FrameDriver>();
    driver->steps = &steps;
    driver->loadNext = true;
    driver->doomed = engine.CreateObject("D");
    AddProbe(driver->doomed.get(), steps, "D");
    services.back()->contactTarget = p;  // the physics service
  });
  steps.clear();
  Frames(1, 0.02);  // exactly one fixed step
  const Steps expected = {
      "P:Start", "D:Start",
      // The fixed step.
      "physics:BeforeFixedStep", "input:BeforeFixedStep", "ads:BeforeFixedStep", "ui:BeforeFixedStep", "audio:BeforeFixedStep",
      "store:BeforeFixedStep", "renderer:BeforeFixedStep", "P:FixedUpdate", "D:FixedUpdate", "physics:FixedStep",
      "P:OnTriggerEnter2D", "input:FixedStep", "ads:FixedStep", "ui:FixedStep", "audio:FixedStep", "store:FixedStep", "renderer:FixedStep",
      // Input, frame steps, late update.
      "physics:PollInput", "input:PollInput", "ads:PollInput", "ui:PollInput", "audio:PollInput", "store:PollInput",
      "renderer:PollInput", "P:Update", "D:Update", "physics:LateUpdate", "input:LateUpdate", "ads:LateUpdate", "ui:LateUpdate",
      "audio:LateUpdate", "store:LateUpdate", "renderer:LateUpdate",
      // Timers, then sequences, then the queued destroy.
      "timer", "sequence", "D:OnDisable", "D:OnDestroy",
      // The scene load: the old scene goes, the new one is created, the services hear of it.
      "P:OnDisable", "P:OnDestroy", "N:Awake", "N:OnEnable", "physics:OnSceneLoaded", "input:OnSceneLoaded", "ads:OnSceneLoaded",
      "ui:OnSceneLoaded", "audio:OnSceneLoaded", "store:OnSceneLoaded", "renderer:OnSceneLoaded",
      // Drawing, last.
      "physics:Draw", "input:Draw", "ads:Draw", "ui:Draw", "audio:Draw", "store:Draw", "renderer:Draw"};
  EXPECT_EQ(steps, expected);
  steps.clear();
  Frames(1, 0.0);  // no fixed step; the new scene starts
  EXPECT_EQ(steps, (Steps{"N:Start", "physics:PollInput", "input:PollInput", "ads:PollInput", "ui:PollInput", "audio:PollInput",
                          "store:PollInput", "renderer:PollInput", "N:Update", "physics:LateUpdate", "input:LateUpdate", "ads:LateUpdate",
                          "ui:LateUpdate", "audio:LateUpdate", "store:LateUpdate", "renderer:LateUpdate",
                          "physics:Draw", "input:Draw", "ads:Draw", "ui:Draw", "audio:Draw", "store:Draw", "renderer:Draw"}));
}

// Start steps of one frame go by the execution order of their types.
class Early : public Probe {
  GB_COMPONENT(Early)
  GB_EXECUTION_ORDER(-10)
};
class Late : public Probe {
  GB_COMPONENT(Late)
  GB_EXECUTION_ORDER(10)
};

TEST_F(FrameOrderTest, StartStepsOfOneFrameFollowTheExecutionOrderOfTheirTypesThenCreation) {
  auto add = [this]<class T>(T* probe, const char* label) {
    probe->steps = &steps;
    probe->label = label;
  };
  LoadScene("Order", [&] {
    add(engine.CreateObject("L")->AddComponent<Late>(), "Late");
    add(engine.CreateObject("A")->AddComponent<Probe>(), "A");
    add(engine.CreateObject("E")->AddComponent<Early>(), "Early");
    add(engine.CreateObject("B")->AddComponent<Probe>(), "B");
  });
  steps.clear();
  Frames(1, 0.0);
  const Steps starts(steps.begin(), steps.begin() + 4);
  EXPECT_EQ(starts, (Steps{"Early:Start", "A:Start", "B:Start", "Late:Start"}));
}

}  // namespace
}  // namespace gb::testing
