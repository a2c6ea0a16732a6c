#pragma once
// The base of every component: the engine calls its steps, in this order of a
// life: creation (Awake), enable (OnEnable), start (Start, before the first
// frame in which it is enabled and its object active), then each frame Update
// and each physics step FixedUpdate, disable (OnDisable), destruction
// (OnDestroy). Enable and disable run only when the enabled-and-active state
// really changes. Contact steps reach a component whether it is enabled or not,
// as long as its object is active.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/handle.h"
#include "platform/core/sequence.h"

namespace gb {

class GameObject;
class Transform;
class Engine;

// What a contact step is told about the other body.
struct Contact2D {
  GameObject* gameObject = nullptr;  // the other collider's scene object
  Component* collider = nullptr;     // the other collider
};

// Declares the type name the dump and the maps use for a component class.
#define GB_COMPONENT(Type)                       \
 public:                                         \
  static constexpr const char* kTypeName = #Type; \
  const char* TypeName() const override { return kTypeName; }

// Orders the start steps of one frame by type: the components whose type has
// the lower number start first; equal numbers start in creation order. The
// default is 0. For a type whose start step reads what another type's start
// step prepares (a shop's bought flags, read by the character selection).
#define GB_EXECUTION_ORDER(order) \
 public:                          \
  int ExecutionOrder() const override { return order; }

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  virtual const char* TypeName() const = 0;
  // See GB_EXECUTION_ORDER.
  virtual int ExecutionOrder() const { return 0; }
  // Lists every field by name, for the dump, level maps and screen files.
  virtual void Describe(FieldVisitor&) {}
  // Lists what a screen's widgets may call (see OperationVisitor).
  virtual void Operations(OperationVisitor&) {}
  // Lists what it raises that a screen's widgets may connect (see EventVisitor).
  virtual void Events(EventVisitor&) {}

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  // Runs OnEnable or OnDisable when the effective state changes.
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Calls method after delaySeconds of scaled game time. Timers keep running
  // while the component is disabled or its object inactive; they end with the
  // component.
  template <class C>
  void Invoke(void (C::*method)(), float delaySeconds) {
    C* self = static_cast<C*>(this);
    AddTimer([self, method] { (self->*method)(); }, delaySeconds, 0.0f);
  }
  // First call after delaySeconds, then every periodSeconds.
  template <class C>
  void InvokeRepeating(void (C::*method)(), float delaySeconds, float periodSeconds) {
    C* self = static_cast<C*>(this);
    AddTimer([self, method] { (self->*method)(); }, delaySeconds, periodSeconds);
  }
  void Invoke(std::function<void()> action, float delaySeconds) { AddTimer(std::move(action), delaySeconds, 0.0f); }
  // Cancels every pending timer of this component.
  void CancelInvoke();

  // Starts a resumable sequence owned by this component's scene object. On an
  // inactive object nothing runs.
  void StartCoroutine(Sequence sequence);

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(const Contact2D&) {}
  virtual void OnTriggerExit2D(const Contact2D&) {}
  virtual void OnCollisionEnter2D(const Contact2D&) {}

 private:
  friend class Engine;
  friend class GameObject;
  friend SlotId detail::IdOf(const Component*);

  void AddTimer(std::function<void()> action, float delaySeconds, float periodSeconds);

  GameObject* owner_ = nullptr;
  SlotId id_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable delivered and OnDisable not yet
  bool startQueued_ = false;
  bool destroyed_ = false;
  bool timed_ = false;  // it has set a timer once: its end cancels its timers
};

}  // namespace gb
