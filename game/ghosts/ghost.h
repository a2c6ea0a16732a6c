#pragma once
// A ghost: its mover and two timed behaviours that take turns without end,
// scatter for its duration, then chase for its own, then scatter again. Both
// steer only at junction nodes: scatter picks a random open way that is not
// the way back, chase the way that brings the ghost nearest its target.

#include "game/ghosts/movement.h"
#include "platform/core/engine.h"

namespace gb {

class Ghost;

// The base of the two behaviours: switched on for a duration, then off.
class GhostBehavior : public Component {
 public:
  Ref<Ghost> ghost;
  float duration = 0.0f;  // seconds the behaviour stays on when switched on with its own duration

  // On, with a fresh timer to Disable after seconds (a running one is cancelled).
  virtual void Enable(float seconds);
  void Enable() { Enable(duration); }
  // Off, and its timer cancelled.
  virtual void Disable();

  void Describe(FieldVisitor& v) override;

 protected:
  void Awake() override;
  // The behaviour's own reaction to being switched off (not to its ghost leaving).
  virtual void OnSwitchedOff() {}
  void OnDisable() override;
  void OnTriggerEnter2D(const Contact2D& other) override;
  // Where to go at a node with these open ways.
  virtual void Choose(const std::vector<Vector2>& ways) = 0;
};

class GhostScatter : public GhostBehavior {
  GB_COMPONENT(GhostScatter)

 protected:
  void OnSwitchedOff() override;
  void Choose(const std::vector<Vector2>& ways) override;
};

class GhostChase : public GhostBehavior {
  GB_COMPONENT(GhostChase)

 protected:
  void OnSwitchedOff() override;
  void Choose(const std::vector<Vector2>& ways) override;
};

class Ghost : public Component {
  GB_COMPONENT(Ghost)

  Ref<Movement> movement;
  Ref<GhostScatter> scatter;
  Ref<GhostChase> chase;
  Ref<GhostBehavior> initialBehavior;  // switched on as well at every reset, or none
  ObjectRef target;                    // what the chase heads for: a player

  // Back to the start: active, moving its initial way, scattering.
  void ResetState();
  // To x and y of position, keeping its own z.
  void SetPosition(Vector3 position);

  void Describe(FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override { ResetState(); }
};

}  // namespace gb
