#pragma once
// The 2D physics of a run, on Box2D: bodies and colliders, named layers with a
// collision matrix, contacts, box casts and overlap tests.
//
// Each fixed step: bodies whose objects were moved by code are put where the
// transforms say, MovePosition requests become velocities, Box2D steps, the
// transforms follow the bodies, and only then are the step's contacts
// delivered, so a callback may create, destroy, enable or move anything.

#include <array>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

class b2World;
class b2Fixture;

namespace gb {

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  float distance = 0.0f;  // how far the shape travelled before the hit
  explicit operator bool() const { return collider != nullptr; }
  GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
};

class PhysicsWorld : public EngineService {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The physics of the current run, or nullptr (then bodies do nothing).
  static PhysicsWorld* Current();

  // The layer collision matrix: by default every layer meets every layer.
  void SetLayersCollide(int layerA, int layerB, bool collide);
  bool LayersCollide(int layerA, int layerB) const;
  // Whether casts and overlap tests see trigger areas (they do by default).
  bool queriesHitTriggers = true;

  // A box of size (angle in degrees) moved from origin along direction for
  // distance; the nearest collider on mask it meets. One that already overlaps
  // the box at the start is hit at distance 0.
  RaycastHit2D BoxCast(Vector2 origin, Vector2 size, float angleDegrees, Vector2 direction, float distance,
                       LayerMask mask);
  // Some collider on mask that overlaps the box, or nullptr.
  Collider2D* OverlapBox(Vector2 point, Vector2 size, float angleDegrees, LayerMask mask);

  void BeforeFixedStep() override;
  void FixedStep(double seconds) override;
  void BeforeSceneUnload() override;
  void AfterSceneUnload() override;

  // Used by bodies and colliders.
  b2World& world() { return *world_; }
  void Attach(Collider2D& collider);
  void Detach(Collider2D& collider);
  void CreateBody(Rigidbody2D& body);
  void DestroyBody(Rigidbody2D& body);
  // Builds the fixtures of colliders that came alive since the last step.
  void SyncPending();
  // What a fixture carries to name its collider in contact events: a small
  // number (it fits a pointer of any width) that stands for the collider's
  // handle, so a collider gone since reads as none.
  uintptr_t FixtureUserData(Collider2D& collider);
  void ReleaseToken(Collider2D& collider);
  // The collider a fixture's data names, or null.
  Collider2D* ColliderOfData(uintptr_t data) const;

  struct ContactEvent {
    Ref<Collider2D> a;
    Ref<Collider2D> b;
    bool begin;
    bool sensor;
  };
  void Record(const ContactEvent& event) { events_.push_back(event); }

 private:
  std::vector<SlotId> tokens_;  // token - 1 -> the collider's handle
  std::vector<uint32_t> freeTokens_;

 public:

 private:
  class Listener;
  void DropFixtures(b2Body& body);
  void Build(Collider2D& collider);
  void SyncTransformsToBodies();
  void ApplyMoves();
  void SyncBodiesToTransforms();
  void DeliverContacts();
  bool Accepts(const b2Fixture& fixture, LayerMask mask) const;

  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  std::array<uint32_t, LayerTable::kCount> collides_;
  std::vector<Ref<Collider2D>> pending_;
  std::vector<Ref<Rigidbody2D>> bodies_;
  std::vector<Ref<Collider2D>> staticColliders_;  // colliders on bodies of their own
  std::vector<ContactEvent> events_;
  // While a scene ends: what let go of the old simulation, to join the new
  // one if it outlives the scene.
  std::vector<Ref<Collider2D>> unloadedColliders_;
  std::vector<Ref<Rigidbody2D>> unloadedBodies_;
  void NewWorld();
};

// The game's spelling of the queries.
class Physics2D {
 public:
  static RaycastHit2D BoxCast(Vector2 origin, Vector2 size, float angleDegrees, Vector2 direction, float distance,
                              LayerMask mask);
  static Collider2D* OverlapBox(Vector2 point, Vector2 size, float angleDegrees, LayerMask mask);
};

}  // namespace gb
