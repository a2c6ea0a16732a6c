// The engine: its services, the frame and the handles that name its objects.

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
  ForEachService([](EngineService& s) { s.BeforeSceneUnload(); });
  DestroyAll();
  ForEachService([](EngineService& s) { s.AfterSceneUnload(); });
  sequences_.Clear();
  // The services leave their slots in the frame's order, the renderer (which
  // the interface draws over) last.
  for (size_t i = 0; i < services_.size(); ++i) SetService(static_cast<ServiceSlot>(i), nullptr);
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

void Engine::SetService(ServiceSlot slot, EngineService* service) {
  EngineService*& held = services_[static_cast<size_t>(slot)];
  if (held == service) return;
  if (EngineService* before = held) {
    before->Leaving();
    held = nullptr;
  }
  held = service;
  if (service) service->Joined();
}

void Engine::RemoveService(ServiceSlot slot, EngineService* service) {
  if (this->service(slot) == service) SetService(slot, nullptr);
}

// ---- Handles ------------------------------------------------------------------

namespace detail {

GameObject* ResolveObject(SlotId id) {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->ResolveObject(id) : nullptr;
}

Component* ResolveComponent(SlotId id) {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->ResolveComponent(id) : nullptr;
}

SlotId IdOf(const GameObject* object) { return object->id_; }
SlotId IdOf(const Component* component) { return component->id_; }

}  // namespace detail

GameObject* Engine::ResolveObject(SlotId id) const {
  if (id.index >= objectSlots_.size()) return nullptr;
  const ObjectSlot& slot = objectSlots_[id.index];
  return slot.generation == id.generation ? slot.object.get() : nullptr;
}

Component* Engine::ResolveComponent(SlotId id) const {
  if (id.index >= componentSlots_.size()) return nullptr;
  const ComponentSlot& slot = componentSlots_[id.index];
  return slot.generation == id.generation ? slot.component : nullptr;
}

// ---- The frame ----------------------------------------------------------------------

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
    std::stable_sort(queue.begin(), queue.end(), [this](SlotId a, SlotId b) {
      const Component* ca = ResolveComponent(a);
      const Component* cb = ResolveComponent(b);
      return (ca ? ca->ExecutionOrder() : 0) < (cb ? cb->ExecutionOrder() : 0);
    });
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

void Engine::RestartClock() {
  const double was = clock_.time;
  timers_.Shift(-was);
  sequences_.Shift(-was);
  for (DelayedDestroy& d : delayedDestroys_) d.when -= was;
  clock_.time = clock_.unscaledTime = 0.0;
  clock_.accumulator = 0.0;
  clock_.frameCount = 0;
}

void Engine::RunFrame(double unscaledSeconds) {
  /* One frame, in this order:
   *
   *  1. Clock: the frame time is cut to maxFrameSeconds and scaled by the
   *     time scale; scaled time is what timers, waits and physics count.
   *  2. Start steps of every component that came alive since the last pass,
   *     in the order of their types' execution order, then of creation.
   *  3. Fixed steps, as many as the plan gives: each lets the services get
   *     ready (bodies follow objects moved by code), runs every FixedUpdate,
   *     then the services' FixedStep (physics simulates, then delivers the
   *     step's contacts, so callbacks may create and destroy freely).
   *  4. Input: the services read devices and scripted input.
   *  (At every place the services are called in the order of ServiceSlot.)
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
    ForEachService([](EngineService& s) { s.BeforeFixedStep(); });
    RunStep([](Component& c) { c.FixedUpdate(); });
    ForEachService([this](EngineService& s) { s.FixedStep(clock_.fixedDeltaTime); });
    clock_.inFixedStep = false;
  }

  ForEachService([](EngineService& s) { s.PollInput(); });

  RunPendingStarts();
  RunStep([](Component& c) { c.Update(); });
  ForEachService([](EngineService& s) { s.LateUpdate(); });

  const double due = clock_.time + kDeadlineTolerance;
  timers_.FireDue(due);
  for (size_t i = 0; i < delayedDestroys_.size();) {
    if (delayedDestroys_[i].when <= due) {
      destroyQueue_.push_back(delayedDestroys_[i].object);
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  sequences_.ResumeDue(due);

  FlushDestroys();
  ProcessSceneLoad();

  ForEachService([](EngineService& s) { s.Draw(); });
}

// ---- Sequences --------------------------------------------------------------------------

void Engine::StartSequence(Component& owner, Sequence sequence) {
  Sequence::Handle handle = sequence.Release();
  if (!handle) return;
  if (owner.destroyed_ || !owner.owner_->activeInHierarchy_ || owner.owner_->destroying_) {
    handle.destroy();  // a sequence cannot start on an inactive object
    return;
  }
  sequences_.Start(owner.id_, handle);
}

void Engine::EndSequencesOfInactiveOwners() {
  sequences_.EndWhere([this](SlotId owner) {
    const Component* c = ResolveComponent(owner);
    return !c || c->destroyed_ || !c->owner_->activeInHierarchy_ || c->owner_->destroying_;
  });
}

}  // namespace gb
