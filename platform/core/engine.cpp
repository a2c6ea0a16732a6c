// The frame, the clock, sequences and scene loading.

#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/log/log.h"

namespace gb {
namespace {

Engine* gCurrent = nullptr;

}  // namespace

Engine::Engine(EngineSettings settings) : settings_(settings) {
  assert(!gCurrent && "only one Engine may exist at a time");
  gCurrent = this;
  clock_.fixedDeltaTime = settings.fixedDeltaTime;
  clock_.maxFrameSeconds = settings.maxFrameSeconds;
  Debug::ClearLines();
}

Engine::~Engine() {
  unloading_ = true;
  DestroyAll();
  for (RunningSequence& s : sequences_) {
    if (s.handle) s.handle.destroy();
  }
  sequences_.clear();
  if (gCurrent == this) gCurrent = nullptr;
}

void Engine::DestroyAll() {
  for (int round = 0; round < 64 && !roots_.empty(); ++round) {
    std::vector<ObjectRef> all(roots_.begin(), roots_.end());
    for (ObjectRef& ref : all) DestroyImmediate(ref.get());
  }
}

Engine& Engine::Current() {
  assert(gCurrent && "no Engine exists: create one first");
  return *gCurrent;
}

Engine* Engine::TryCurrent() { return gCurrent; }

void Engine::RemoveService(EngineService* service) {
  services_.erase(std::remove(services_.begin(), services_.end(), service), services_.end());
}

// ---- The frame ----------------------------------------------------------------------

FixedStepPlan PlanFixedSteps(double accumulator, double frameSeconds, double timeScale, double fixedStepSeconds,
                             double maxFrameSeconds) {
  const double frame = std::clamp(frameSeconds, 0.0, maxFrameSeconds);
  double total = accumulator + frame * std::max(timeScale, 0.0);
  // A hair of tolerance, so 0.02 s made of frames of 1/60 s lands on the step.
  const double steps = std::floor((total + 1e-9) / fixedStepSeconds);
  total -= steps * fixedStepSeconds;
  return {static_cast<int>(steps), std::max(total, 0.0)};
}

template <class Step>
void Engine::RunStep(Step step) {
  // Components made during the pass wait for the next one.
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = ResolveComponent(components_[i]);
    if (c && c->live_ && c->started_) step(*c);
  }
  if (deadComponentEntries_ > 64 && deadComponentEntries_ * 2 > components_.size()) {
    std::erase_if(components_, [this](SlotId id) { return ResolveComponent(id) == nullptr; });
    deadComponentEntries_ = 0;
  }
}

void Engine::RunPendingStarts() {
  while (!startQueue_.empty()) {
    std::vector<SlotId> queue = std::move(startQueue_);
    startQueue_.clear();
    for (SlotId id : queue) {
      Component* c = ResolveComponent(id);
      if (!c) continue;
      c->startQueued_ = false;
      if (c->started_ || !c->live_) continue;  // it queues again when it comes alive
      c->started_ = true;
      c->Start();
    }
  }
}

void Engine::RunFrame(double unscaledSeconds) {
  /* One frame, in this order:
   *
   *  1. Clock: the frame time is cut to maxFrameSeconds and scaled by the
   *     time scale; scaled time is what timers, waits and physics count.
   *  2. Start steps of every component that came alive since the last pass.
   *  3. Fixed steps, as many as the plan gives: each lets the services get
   *     ready (bodies follow objects moved by code), runs every FixedUpdate,
   *     then the services' FixedStep (physics simulates, then delivers the
   *     step's contacts, so callbacks may create and destroy freely).
   *  4. Input: the services read devices and scripted input.
   *  5. Frame steps: start steps of components made during 3 and 4, then
   *     every Update; then the services' LateUpdate.
   *  6. Timers, delayed destroys and sequences whose time has come.
   *  7. End of frame: queued destruction, then a requested scene load (its
   *     Awake steps run now, its Start steps next frame).
   *  8. Drawing.
   */
  const double frame = std::clamp(unscaledSeconds, 0.0, clock_.maxFrameSeconds);
  const FixedStepPlan plan =
      PlanFixedSteps(clock_.accumulator, unscaledSeconds, clock_.timeScale, clock_.fixedDeltaTime,
                     clock_.maxFrameSeconds);
  clock_.accumulator = plan.accumulator;
  clock_.unscaledDeltaTime = frame;
  clock_.unscaledTime += frame;
  clock_.deltaTime = frame * clock_.timeScale;
  clock_.time += clock_.deltaTime;
  ++clock_.frameCount;

  RunPendingStarts();

  for (int step = 0; step < plan.steps; ++step) {
    clock_.inFixedStep = true;
    for (EngineService* service : std::vector<EngineService*>(services_)) service->BeforeFixedStep();
    RunStep([](Component& c) { c.FixedUpdate(); });
    for (EngineService* service : std::vector<EngineService*>(services_)) service->FixedStep(clock_.fixedDeltaTime);
    clock_.inFixedStep = false;
  }

  for (EngineService* service : std::vector<EngineService*>(services_)) service->PollInput();

  RunPendingStarts();
  RunStep([](Component& c) { c.Update(); });
  for (EngineService* service : std::vector<EngineService*>(services_)) service->LateUpdate();

  timers_.FireDue(clock_.time);
  for (size_t i = 0; i < delayedDestroys_.size();) {
    if (delayedDestroys_[i].when <= clock_.time) {
      destroyQueue_.push_back(delayedDestroys_[i].object);
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  ResumeSequences();

  FlushDestroys();
  ProcessSceneLoad();

  for (EngineService* service : std::vector<EngineService*>(services_)) service->Draw();
}

// ---- Sequences --------------------------------------------------------------------------

void WaitForSeconds::await_suspend(Sequence::Handle handle) const {
  Engine::Current().ScheduleWait(handle, seconds);
}

void Engine::ScheduleWait(Sequence::Handle handle, double seconds) {
  handle.promise().wakeTime = clock_.time + seconds;
  handle.promise().waitPass = sequencePass_;
}

void Engine::StartSequence(Component& owner, Sequence sequence) {
  Sequence::Handle handle = sequence.Release();
  if (!handle) return;
  if (owner.destroyed_ || !owner.owner_->activeInHierarchy_ || owner.owner_->destroying_) {
    handle.destroy();  // a sequence cannot start on an inactive object
    return;
  }
  sequences_.push_back({owner.id_, handle, false});
  ResumeSequence(sequences_.size() - 1);
  CompactSequences();
}

void Engine::ResumeSequence(size_t index) {
  Sequence::Handle handle = sequences_[index].handle;
  Sequence::Handle outer = runningSequence_;
  runningSequence_ = handle;
  handle.resume();
  runningSequence_ = outer;
  RunningSequence& s = sequences_[index];  // the list may have grown meanwhile
  if (s.killed || handle.done()) {
    handle.destroy();
    s.handle = {};
  }
}

void Engine::ResumeSequences() {
  ++sequencePass_;
  const size_t count = sequences_.size();
  for (size_t i = 0; i < count; ++i) {
    RunningSequence& s = sequences_[i];
    if (!s.handle || s.killed) continue;
    const Sequence::promise_type& p = s.handle.promise();
    if (p.waitPass == sequencePass_ || p.wakeTime > clock_.time) continue;
    ResumeSequence(i);
  }
  CompactSequences();
}

void Engine::KillSequencesOfInactiveOwners() {
  for (RunningSequence& s : sequences_) {
    if (!s.handle || s.killed) continue;
    Component* c = ResolveComponent(s.owner);
    if (c && !c->destroyed_ && c->owner_->activeInHierarchy_ && !c->owner_->destroying_) continue;
    if (s.handle == runningSequence_) {
      s.killed = true;  // it is on the stack: end it when it next suspends
      continue;
    }
    s.handle.destroy();
    s.handle = {};
  }
}

void Engine::CompactSequences() {
  if (runningSequence_) return;  // a resume is on the stack and holds an index
  std::erase_if(sequences_, [](const RunningSequence& s) { return !s.handle; });
}

size_t Engine::sequenceCount() const {
  return static_cast<size_t>(std::count_if(sequences_.begin(), sequences_.end(),
                                           [](const RunningSequence& s) { return s.handle && !s.killed; }));
}

// ---- Scenes -----------------------------------------------------------------------------

int SceneList::Register(std::string name, ScenePrepare prepare) {
  scenes_.push_back({std::move(name), std::move(prepare)});
  return count() - 1;
}

int SceneList::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < scenes_.size(); ++i) {
    if (scenes_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void Engine::RequestLoad(const std::string& name) {
  pendingLoad_ = LoadKind::kByName;
  pendingLoadName_ = name;
}

void Engine::RequestLoad(int buildIndex) {
  pendingLoad_ = LoadKind::kByIndex;
  pendingLoadIndex_ = buildIndex;
}

void Engine::ProcessSceneLoad() {
  if (pendingLoad_ == LoadKind::kNone) return;
  const LoadKind kind = pendingLoad_;
  pendingLoad_ = LoadKind::kNone;
  int index = pendingLoadIndex_;
  if (kind == LoadKind::kByName) {
    index = scenes_.IndexOf(pendingLoadName_);
    if (index < 0) {
      Debug::Log("Scene \"" + pendingLoadName_ + "\" is not in the build order; nothing was loaded");
      return;
    }
  } else if (index < 0 || index >= scenes_.count()) {
    Debug::Log("Scene index " + std::to_string(index) + " is outside the build order (" +
               std::to_string(scenes_.count()) + " scenes); nothing was loaded");
    return;
  }
  LoadSceneNow(index);
}

bool Engine::LoadSceneNow(int buildIndex, std::string* error) {
  if (buildIndex < 0 || buildIndex >= scenes_.count()) {
    const std::string message = "no scene has build index " + std::to_string(buildIndex);
    if (error) *error = message;
    Debug::Log(message);
    return false;
  }
  std::string problem;
  std::optional<SceneBuild> build = scenes_.PrepareAt(buildIndex)(problem);
  if (!build) {
    if (error) *error = problem;
    Debug::Log("Scene \"" + scenes_.NameAt(buildIndex) + "\" was not loaded: " + problem);
    return false;
  }
  UnloadScene();
  return LoadPrepared(buildIndex, *build);
}

void Engine::UnloadScene() {
  unloading_ = true;
  // What an OnDestroy makes while its scene ends goes with the scene too.
  for (int round = 0; round < 64; ++round) {
    std::vector<ObjectRef> doomed;
    for (GameObject* root : roots_) {
      if (!root->persistent_) doomed.emplace_back(root);
    }
    if (doomed.empty()) break;
    for (ObjectRef& ref : doomed) DestroyImmediate(ref.get());
  }
  destroyQueue_.clear();
  delayedDestroys_.clear();
  unloading_ = false;
}

bool Engine::LoadPrepared(int buildIndex, const SceneBuild& build) {
  activeScene_ = {scenes_.NameAt(buildIndex), buildIndex};
  {
    BuildScope scope(*this);
    build();
  }
  for (EngineService* service : std::vector<EngineService*>(services_)) service->OnSceneLoaded();
  FlushDestroys();  // second singletons remove themselves before any Start
  return true;
}

// ---- Facades ------------------------------------------------------------------------------

void SceneManager::LoadScene(const std::string& name) { Engine::Current().RequestLoad(name); }
void SceneManager::LoadScene(int buildIndex) { Engine::Current().RequestLoad(buildIndex); }
SceneInfo SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }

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
