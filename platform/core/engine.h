#pragma once
// The engine: it owns the scene objects and runs their components, the clock,
// timers, sequences and scene loading, and calls the platform services
// (physics, input, drawing, audio) at their places in the frame.
//
// One engine is current at a time; handles, Time, SceneManager and the
// services reach it through Engine::Current(). Everything runs on the main
// thread.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/prefab.h"
#include "platform/core/scenes.h"
#include "platform/core/sequence.h"
#include "platform/core/time.h"
#include "platform/core/timers.h"

namespace gb {

struct EngineSettings {
  double fixedDeltaTime = 0.02;  // seconds per physics step
  double maxFrameSeconds = 0.25;  // longer frames are cut to this
};

// A platform service takes part in the frame at fixed places.
class EngineService {
 public:
  virtual ~EngineService() = default;
  // Before the components' FixedUpdate of a fixed step (physics: bodies follow
  // objects that code has moved).
  virtual void BeforeFixedStep() {}
  // After every component's FixedUpdate of one fixed step: simulate and
  // deliver the step's contacts.
  virtual void FixedStep(double /*seconds*/) {}
  // Once per frame, before the frame steps: read devices and scripted input.
  virtual void PollInput() {}
  // Once per frame, after the frame steps (for example widget animation).
  virtual void LateUpdate() {}
  virtual void Draw() {}
  // After a scene has been built and its objects created.
  virtual void OnSceneLoaded() {}
  // Around the end of a scene (and of the engine): before its objects go and
  // after (physics drops the whole simulation at once).
  virtual void BeforeSceneUnload() {}
  virtual void AfterSceneUnload() {}
  // When the engine puts the service in its slot, and takes it out (the
  // service finds the others it works with in their slots).
  virtual void Joined() {}
  virtual void Leaving() {}
};

// The services of a run, one per slot. At every place of the frame the
// services are called in this order, whatever order they were made in:
enum class ServiceSlot {
  kPhysics,   // fixed steps: bodies follow moved objects, simulation, contacts
  kInput,     // the input phase: devices, touch, scripted keys and sticks
  kAds,       // the advertising service: its events, and an ad on screen
  kUi,        // after the frame steps: layout and widget animation
  kAudio,     // sources and their channels
  kStore,     // the preference store: a checkpoint when a scene has loaded
  kRenderer,  // drawing, last of all
  kCount
};

class Engine {
 public:
  explicit Engine(EngineSettings settings = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent();

  // ---- Objects -------------------------------------------------------------
  // A new object (active). Outside a build scope its components run their
  // steps as they are added; inside one, when the scope ends.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // A fresh copy of the template at a world position, unrotated.
  GameObject* Instantiate(const Prefab& prefab, Vector3 position, GameObject* parent = nullptr);
  // Destroys at the end of the frame, or after delaySeconds of scaled time.
  void Destroy(GameObject* object, float delaySeconds = 0.0f);
  // Destroys now: OnDisable, OnDestroy, and every handle reads empty.
  void DestroyImmediate(GameObject* object);
  // Keeps a root object (and its children) across scene changes.
  void DontDestroyOnLoad(GameObject* object);
  // Destroys every object, those kept across scenes too (the end of a run).
  void DestroyAll();

  const std::vector<GameObject*>& roots() const { return roots_; }
  // Every object, parents before children, in hierarchy order.
  std::vector<GameObject*> AllObjects() const;
  // "Canvas/PanelStart/Close": the first match in hierarchy order.
  GameObject* FindByPath(std::string_view path) const;

  // The first component of type T on an active object, in hierarchy order.
  template <class T>
  T* FindObjectOfType() const {
    for (GameObject* root : roots_) {
      if (T* found = root->GetComponentInChildren<T>()) return found;
    }
    return nullptr;
  }
  // Counts the changes of what a search of the scene can find: objects made,
  // moved in the hierarchy, shown, hidden or destroyed, components added. A
  // search made at one count finds the same at the same count.
  uint64_t sceneVersion() const { return sceneVersion_; }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> found;
    for (GameObject* root : roots_) {
      auto some = root->GetComponentsInChildren<T>(includeInactive);
      found.insert(found.end(), some.begin(), some.end());
    }
    return found;
  }

  // The active components of exactly these types, each list as
  // FindObjectsOfType gives it, in one walk of the scene.
  template <class... T>
  void FindObjectsOfExactTypes(std::vector<T*>&... found) const {
    (found.clear(), ...);
    for (GameObject* root : roots_) root->CollectExactInChildren(found...);
  }

  // Objects created while a scope lives wait with their steps until it ends;
  // then the new trees are activated in creation order.
  class BuildScope {
   public:
    explicit BuildScope(Engine& engine);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Engine& engine_;
  };
  bool building() const { return buildDepth_ > 0; }
  // True while a scene ends (its objects' OnDestroy steps run then).
  bool unloading() const { return unloading_; }

  // ---- Frame -----------------------------------------------------------------
  // Runs one frame of unscaledSeconds. See the order in engine.cpp.
  void RunFrame(double unscaledSeconds);

  GameClock& clock() { return clock_; }
  const GameClock& clock() const { return clock_; }
  TimerQueue& timers() { return timers_; }
  // The game's time starts again from 0, as at the first frame (a match
  // shared with other devices begins on each at the same clock, whatever
  // each did before); every timer and delayed destruction keeps the time it
  // had left, and so does every sequence's wait.
  void RestartClock();
  LayerTable& layers() { return layers_; }
  SceneList& scenes() { return scenes_; }

  // Puts a service in its slot (one per slot); nullptr empties the slot.
  // Whoever makes the services of a run puts them in, in the order of the
  // slots they find (the renderer before the interface): a service never
  // enters by itself.
  void SetService(ServiceSlot slot, EngineService* service);
  // Empties the slot when it still holds service.
  void RemoveService(ServiceSlot slot, EngineService* service);
  EngineService* service(ServiceSlot slot) const { return services_[static_cast<size_t>(slot)]; }
  // The service in a slot of the current engine, as its type; none without
  // an engine or a service there.
  template <class T>
  static T* ServiceIn(ServiceSlot slot) {
    Engine* engine = TryCurrent();
    EngineService* service = engine ? engine->service(slot) : nullptr;
    if constexpr (std::is_base_of_v<EngineService, T>) {
      return static_cast<T*>(service);
    } else {
      return dynamic_cast<T*>(service);
    }
  }

  // ---- Scenes ----------------------------------------------------------------
  void RequestLoad(const std::string& name);
  void RequestLoad(int buildIndex);
  // Loads a scene now (the runner's first scene); false and a log line when
  // it is unknown or its content is refused, with error set.
  bool LoadSceneNow(int buildIndex, std::string* error = nullptr);
  bool LoadSceneNow(const std::string& name, std::string* error = nullptr);
  // Ends the active scene at once: every object not kept across scenes goes
  // (as a load does before it builds the next one).
  void UnloadScene();
  SceneInfo activeScene() const { return activeScene_; }

  // ---- Contacts --------------------------------------------------------------
  // Delivers a contact step to every component of target (enabled or not);
  // nothing reaches an object that is not active in the hierarchy.
  enum class ContactKind { kTriggerEnter, kTriggerExit, kCollisionEnter };
  void SendContact(GameObject& target, ContactKind kind, const Contact2D& other);

  // ---- Sequences -------------------------------------------------------------
  // Runs the sequence up to its first wait; on an inactive object nothing runs.
  void StartSequence(Component& owner, Sequence sequence);
  // Sequences that have not finished (waiting or running).
  size_t sequenceCount() const { return sequences_.count(); }
  SequenceScheduler& sequences() { return sequences_; }

  // ---- Used by handles and components ------------------------------------------
  GameObject* ResolveObject(SlotId id) const;
  Component* ResolveComponent(SlotId id) const;
  void SetComponentEnabled(Component& component, bool value);
  void SetObjectActive(GameObject& object, bool value);
  void OnComponentAttached(GameObject& object, Component& component);
  void Reparent(GameObject& object, GameObject* newParent, bool worldPositionStays);
  void MoveAmongSiblings(GameObject& object, size_t index);

 private:
  struct ObjectSlot {
    std::unique_ptr<GameObject> object;
    uint32_t generation = 0;  // 0 while the slot is free
  };
  struct ComponentSlot {
    Component* component = nullptr;
    uint32_t generation = 0;
  };
  struct DelayedDestroy {
    ObjectRef object;
    double when;
  };

  void ActivateSubtree(GameObject& object);
  void WakeSubtree(GameObject& object);
  void DeactivateSubtree(GameObject& object);
  void RefreshHierarchy(GameObject& object);
  void Bring(Component& component);   // Awake if due, then OnEnable if enabled
  void MakeLive(Component& component);
  void MakeDead(Component& component);
  void RunPendingStarts();
  template <class Step>
  void RunStep(Step step);
  template <class Call>
  void ForEachService(Call call) {
    for (EngineService* s : services_) {
      if (s) call(*s);
    }
  }
  void EndSequencesOfInactiveOwners();
  void FlushDestroys();
  void ProcessSceneLoad();
  bool Load(const SceneEntry& scene, std::string* error);
  void DestroyTree(GameObject& object);
  void ReleaseObject(GameObject& object);
  void EndBuildScope();

  EngineSettings settings_;
  uint64_t sceneVersion_ = 0;
  GameClock clock_;
  TimerQueue timers_;
  LayerTable layers_;
  SceneList scenes_;
  SceneInfo activeScene_;
  std::array<EngineService*, static_cast<size_t>(ServiceSlot::kCount)> services_{};

  std::vector<ObjectSlot> objectSlots_;
  std::vector<uint32_t> freeObjectSlots_;
  std::vector<ComponentSlot> componentSlots_;
  std::vector<uint32_t> freeComponentSlots_;
  std::vector<GameObject*> roots_;
  std::vector<SlotId> components_;  // every component in creation order (frame step order)
  size_t deadComponentEntries_ = 0;
  std::vector<SlotId> startQueue_;

  SequenceScheduler sequences_;

  std::vector<ObjectRef> destroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<ObjectRef> builtRoots_;  // objects created under a build scope, to activate
  int buildDepth_ = 0;
  bool unloading_ = false;

  enum class LoadKind { kNone, kByName, kByIndex };
  LoadKind pendingLoad_ = LoadKind::kNone;
  std::string pendingLoadName_;
  int pendingLoadIndex_ = -1;
};

// The game's spelling of the common calls.
inline GameObject* Instantiate(const Prefab& prefab, Vector3 position, GameObject* parent = nullptr) {
  return Engine::Current().Instantiate(prefab, position, parent);
}
inline void Destroy(GameObject* object, float delaySeconds = 0.0f) { Engine::Current().Destroy(object, delaySeconds); }
inline void Destroy(GameObject& object, float delaySeconds = 0.0f) { Engine::Current().Destroy(&object, delaySeconds); }
inline void DontDestroyOnLoad(GameObject& object) { Engine::Current().DontDestroyOnLoad(&object); }
template <class T>
T* FindObjectOfType() {
  return Engine::Current().FindObjectOfType<T>();
}

}  // namespace gb
