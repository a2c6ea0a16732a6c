/*
 * Runs the Box2D simulation behind the components and answers box queries against it. Colliders
 * wait in pending_ until SyncPending builds their fixtures, on the object's Rigidbody2D or on a
 * static body of their own. A fixed step carries moved transforms into the bodies, applies
 * requested moves, steps, writes the results back and then delivers the contacts the listener
 * recorded. Fixtures name their collider by a token instead of a pointer, and the lists hold Refs
 * that are resolved before use. A scene unload replaces the whole world and queues the survivors
 * for the new one.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

namespace gb {
namespace {


// Resolves the token the fixture carries, so the result is null when no world is current or the
// token names no collider. The cast is needed because GetUserData is not a const method.
Collider2D* ColliderOf(const b2Fixture& fixture) {
  PhysicsWorld* physics = PhysicsWorld::Current();
  return physics ? physics->ColliderOfData(const_cast<b2Fixture&>(fixture).GetUserData().pointer) : nullptr;
}

Ref<Collider2D> RefOf(const b2Fixture& fixture) { return Ref<Collider2D>(ColliderOf(fixture)); }

float ToRadians(float degrees) { return degrees / kRadiansToDegrees; }

// Removes the target and, in the same pass, entries whose object is gone.
template <class T>
void EraseRef(std::vector<Ref<T>>& list, const T* target) {
  list.erase(std::remove_if(list.begin(), list.end(), [target](const Ref<T>& r) { return !r || r.get() == target; }),
             list.end());
}

}  // namespace

// Box2D calls these in the middle of a step, while its world is locked, and also when a touching
// fixture is destroyed. They therefore only record the event; DeliverContacts runs the handlers
// later.
class PhysicsWorld::Listener : public b2ContactListener {
 public:
  explicit Listener(PhysicsWorld& world) : world_(world) {}
  void BeginContact(b2Contact* contact) override { Record(contact, true); }
  void EndContact(b2Contact* contact) override { Record(contact, false); }

 private:
  void Record(b2Contact* contact, bool begin) {
    const b2Fixture& a = *contact->GetFixtureA();
    const b2Fixture& b = *contact->GetFixtureB();
    // The event holds Refs because either collider may be destroyed before delivery. It counts as
    // a sensor contact if at least one side is a trigger.
    world_.Record({RefOf(a), RefOf(b), begin, a.IsSensor() || b.IsSensor()});
  }
  PhysicsWorld& world_;
};

PhysicsWorld::PhysicsWorld() : listener_(std::make_unique<Listener>(*this)) {
  // All bits set: every pair of layers collides until SetLayersCollide says otherwise.
  collides_.fill(~0u);
  NewWorld();
}

void PhysicsWorld::NewWorld() {
  if (world_) world_->SetContactListener(nullptr);
  // No gravity; bodies move only by requested moves, teleports and the solver's pushes.
  world_ = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
  world_->SetContactListener(listener_.get());
  // A standing body must still notice a blast appearing on top of it.
  world_->SetAllowSleeping(false);
}

// A scene's end lets the whole simulation go at once: taken down body by
// body, each would search Box2D's lists of every other one. Every collider
// and body forgets its Box2D objects, the world starts empty, and what
// outlives the scene joins the new world once the scene has gone.
void PhysicsWorld::BeforeSceneUnload() {
  // Only what outlives the scene is remembered for the new world; the rest
  // goes with the scene in a moment.
  auto survives = [](const Component& c) {
    // Persistence is read from the topmost parent, so a child follows its root.
    const GameObject* root = &c.gameObject();
    while (root->parent()) root = root->parent();
    return root->persistent();
  };
  for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      Collider2D* c = ColliderOf(*f);
      // A collider with several fixtures turns up once for each. After the first visit its body_
      // is null and its list empty, so it is dropped and remembered only once.
      if (!c || (c->body_ == nullptr && c->fixtures_.empty())) continue;
      c->fixtures_.clear();
      c->body_ = nullptr;
      c->ownStaticBody_ = nullptr;
      c->OnShapesDropped();
      if (survives(*c)) unloadedColliders_.emplace_back(c);
    }
  }
  // A collider on a body of its own may hold no shape at all (an empty grid).
  for (Ref<Collider2D>& ref : staticColliders_) {
    // Colliders with fixtures had ownStaticBody_ cleared in the loop above, so only those without
    // any are left to handle here.
    if (Collider2D* c = ref.get(); c && c->ownStaticBody_) {
      c->ownStaticBody_ = nullptr;
      c->body_ = nullptr;
      if (survives(*c)) unloadedColliders_.emplace_back(c);
    }
  }
  // Queued colliders are carried over unfiltered; AfterSceneUnload discards those that are gone or
  // inactive by then.
  for (Ref<Collider2D>& c : pending_) unloadedColliders_.push_back(std::move(c));
  for (Ref<Rigidbody2D>& ref : bodies_) {
    if (Rigidbody2D* rb = ref.get()) {
      // Cleared before NewWorld frees the body, so the component never holds a dead pointer and
      // CreateBody will accept it again.
      rb->body_ = nullptr;
      if (survives(*rb)) unloadedBodies_.push_back(std::move(ref));
    }
  }
  pending_.clear();
  bodies_.clear();
  staticColliders_.clear();
  events_.clear();
  NewWorld();
}

void PhysicsWorld::AfterSceneUnload() {
  // The lists are taken out first, so this pass works on its own copy while the members start
  // empty for the next unload.
  std::vector<Ref<Rigidbody2D>> bodies = std::move(unloadedBodies_);
  std::vector<Ref<Collider2D>> colliders = std::move(unloadedColliders_);
  unloadedBodies_.clear();
  unloadedColliders_.clear();
  for (Ref<Rigidbody2D>& ref : bodies) {
    if (Rigidbody2D* rb = ref.get(); rb && rb->isActiveAndEnabled()) CreateBody(*rb);
  }
  for (Ref<Collider2D>& ref : colliders) {
    // CreateBody may already have queued this collider. A second entry does no harm, since Build
    // skips a collider that has a body.
    if (Collider2D* c = ref.get(); c && c->isActiveAndEnabled() && !c->body_) pending_.push_back(std::move(ref));
  }
}

PhysicsWorld::~PhysicsWorld() {
  // Unregisters first, so Current() no longer hands out a world that is being taken down.
  if (Engine* engine = Engine::TryCurrent()) engine->RemoveService(ServiceSlot::kPhysics, this);
  world_->SetContactListener(nullptr);
}

PhysicsWorld* PhysicsWorld::Current() { return Engine::ServiceIn<PhysicsWorld>(ServiceSlot::kPhysics); }

void PhysicsWorld::SetLayersCollide(int layerA, int layerB, bool collide) {
  if (layerA < 0 || layerA >= LayerTable::kCount || layerB < 0 || layerB >= LayerTable::kCount) return;
  const auto a = static_cast<size_t>(layerA), b = static_cast<size_t>(layerB);
  if (collide) {
    // Both rows are written to keep the table symmetric: for layers 2 and 5, bit 5 of row 2 and
    // bit 2 of row 5. LayersCollide then gives the same answer in either order.
    collides_[a] |= 1u << layerB;
    collides_[b] |= 1u << layerA;
  } else {
    collides_[a] &= ~(1u << layerB);
    collides_[b] &= ~(1u << layerA);
  }
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
  if (layerA < 0 || layerA >= LayerTable::kCount || layerB < 0 || layerB >= LayerTable::kCount) return false;
  return (collides_[static_cast<size_t>(layerA)] & (1u << layerB)) != 0;
}

// ---- Bodies and fixtures ---------------------------------------------------------------

void PhysicsWorld::CreateBody(Rigidbody2D& rb) {
  // One body per Rigidbody2D; a repeated call changes nothing.
  if (rb.body_) return;
  b2BodyDef def;
  switch (rb.bodyType_) {
    case RigidbodyType2D::Dynamic: def.type = b2_dynamicBody; break;
    case RigidbodyType2D::Kinematic: def.type = b2_kinematicBody; break;
    case RigidbodyType2D::Static: def.type = b2_staticBody; break;
  }
  const Vector3 p = rb.transform().position();
  def.position.Set(p.x, p.y);
  def.angle = ToRadians(rb.transform().rotation());
  def.fixedRotation = rb.freezeRotation;
  def.bullet = false;
  rb.body_ = world_->CreateBody(&def);
  // Records the pose the body starts with. SyncTransformsToBodies compares against it, and without
  // it would take the new body for one moved by code.
  rb.syncedPosition_ = p.xy();
  rb.syncedRotation_ = rb.transform().rotation();
  bodies_.emplace_back(&rb);
  // Colliders already alive on this object move onto the new body.
  for (Collider2D* c : rb.gameObject().GetComponents<Collider2D>()) {
    if (!c->isActiveAndEnabled()) continue;
    // Frees a static body the collider may have had while there was no Rigidbody2D, and removes an
    // older queue entry before the new one is added.
    Detach(*c);
    pending_.emplace_back(c);
  }
}

void PhysicsWorld::DestroyBody(Rigidbody2D& rb) {
  if (!rb.body_) return;
  // Must come before DestroyBody, which frees the fixtures: the colliders have to drop their
  // pointers while the list can still be walked.
  DropFixtures(*rb.body_);
  world_->DestroyBody(rb.body_);
  rb.body_ = nullptr;
  EraseRef(bodies_, &rb);
}

void PhysicsWorld::DropFixtures(b2Body& body) {
  for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
    Collider2D* c = ColliderOf(*f);
    // Also skips a collider already handled through an earlier fixture, since its body_ is null by
    // then.
    if (!c || c->body_ != &body) continue;
    c->fixtures_.clear();
    c->body_ = nullptr;
    c->OnShapesDropped();
    // An active collider goes back in the queue. Build gives it a static body if the Rigidbody2D
    // is gone, or leaves it until the body returns.
    if (c->isActiveAndEnabled()) pending_.emplace_back(c);
  }
}

// Only queues; the fixtures appear at the next SyncPending, which each step and query runs first.
void PhysicsWorld::Attach(Collider2D& collider) { pending_.emplace_back(&collider); }

// Undoes both Attach and Build, whichever stage the collider has reached. It is also fine for a
// collider that has nothing to undo.
void PhysicsWorld::Detach(Collider2D& collider) {
  EraseRef(pending_, &collider);
  if (collider.ownStaticBody_) {
    world_->DestroyBody(collider.ownStaticBody_);  // its fixtures go with it
    collider.ownStaticBody_ = nullptr;
    EraseRef(staticColliders_, &collider);
  } else if (collider.body_) {
    // The body belongs to a Rigidbody2D and stays, so only this collider's fixtures are destroyed.
    for (b2Fixture* f : collider.fixtures_) collider.body_->DestroyFixture(f);
  }
  // Read before the list is cleared, so OnShapesDropped is called only when there were shapes to
  // lose.
  const bool had = !collider.fixtures_.empty();
  collider.fixtures_.clear();
  collider.body_ = nullptr;
  if (had) collider.OnShapesDropped();
}

void PhysicsWorld::Build(Collider2D& collider) {
  if (!collider.isActiveAndEnabled() || collider.body_) return;
  b2Body* body = nullptr;
  if (Rigidbody2D* rb = collider.gameObject().GetComponent<Rigidbody2D>()) {
    if (!rb->body_) return;  // not simulated; the body re-queues its colliders when it comes back
    body = rb->body_;
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    const Vector3 p = collider.transform().position();
    def.position.Set(p.x, p.y);
    def.angle = ToRadians(collider.transform().rotation());
    body = world_->CreateBody(&def);
    collider.ownStaticBody_ = body;
    staticColliders_.emplace_back(&collider);
  }
  // Set before BuildShapes, because body() and RemoveShape depend on it. It stays set even if no
  // shape is added, which keeps a later Build from making a second body.
  collider.body_ = body;
  collider.BuildShapes(*body);
}

void PhysicsWorld::SyncPending() {
  if (pending_.empty()) return;
  // Taken out of the member first, so a collider queued during a build waits for the next call and
  // does not disturb this loop.
  std::vector<Ref<Collider2D>> pending = std::move(pending_);
  pending_.clear();
  for (Ref<Collider2D>& ref : pending) {
    if (Collider2D* c = ref.get()) Build(*c);
  }
}

// A token is a slot's index plus one, leaving 0 for none: the first collider gets token 1 and slot
// 0. It keeps its token when its fixtures are rebuilt, until ReleaseToken.
uintptr_t PhysicsWorld::FixtureUserData(Collider2D& collider) {
  if (collider.token_ == 0) {
    if (freeTokens_.empty()) {
      tokens_.push_back({});
      collider.token_ = static_cast<uint32_t>(tokens_.size());
    } else {
      collider.token_ = freeTokens_.back();
      freeTokens_.pop_back();
    }
    tokens_[collider.token_ - 1] = detail::IdOf(&collider);
  }
  return collider.token_;
}

// Clears the slot and puts its number on the free list, from which the last one released is the
// first reused. A collider that never had a fixture has token 0 and returns here.
void PhysicsWorld::ReleaseToken(Collider2D& collider) {
  if (collider.token_ == 0 || collider.token_ > tokens_.size()) return;
  tokens_[collider.token_ - 1] = {};
  freeTokens_.push_back(collider.token_);
  collider.token_ = 0;
}

Collider2D* PhysicsWorld::ColliderOfData(uintptr_t data) const {
  if (data == 0 || data > tokens_.size()) return nullptr;
  return static_cast<Collider2D*>(detail::ResolveComponent(tokens_[data - 1]));
}

// ---- The step -------------------------------------------------------------------------------

void PhysicsWorld::SyncTransformsToBodies() {
  for (Ref<Rigidbody2D>& ref : bodies_) {
    Rigidbody2D* rb = ref.get();
    if (!rb || !rb->body_) continue;
    const Vector3 p = rb->transform().position();
    const float rotation = rb->transform().rotation();
    // The synced values are what transform and body last agreed on, so an exact difference means
    // that code moved the object since. Comparing with the body itself would not tell who moved
    // it.
    if (p.x != rb->syncedPosition_.x || p.y != rb->syncedPosition_.y || rotation != rb->syncedRotation_) {
      rb->body_->SetTransform({p.x, p.y}, ToRadians(rotation));  // moved by code: teleport
      rb->syncedPosition_ = p.xy();
      rb->syncedRotation_ = rotation;
    }
  }
  for (Ref<Collider2D>& ref : staticColliders_) {
    Collider2D* c = ref.get();
    if (!c || !c->ownStaticBody_) continue;
    const Vector3 p = c->transform().position();
    const b2Vec2 at = c->ownStaticBody_->GetPosition();
    // Such a body never moves by itself, so its own position serves as the synced value.
    if (p.x != at.x || p.y != at.y) c->ownStaticBody_->SetTransform({p.x, p.y}, ToRadians(c->transform().rotation()));
  }
}

void PhysicsWorld::ApplyMoves() {
  const float dt = Time::fixedDeltaTime();
  for (Ref<Rigidbody2D>& ref : bodies_) {
    Rigidbody2D* rb = ref.get();
    if (!rb || !rb->body_) continue;
    if (rb->hasMove_) {
      if (rb->bodyType_ == RigidbodyType2D::Static) {
        rb->body_->SetTransform({rb->moveTarget_.x, rb->moveTarget_.y}, rb->body_->GetAngle());
      } else {
        const b2Vec2 now = rb->body_->GetPosition();
        // The speed that covers the gap in one step: from x 1.0 to 1.1 with dt 0.02 it is 5 units
        // per second. Going by velocity lets walls stop a dynamic body on the way, whereas a
        // static body does not respond to velocity and is placed directly above.
        rb->body_->SetLinearVelocity({(rb->moveTarget_.x - now.x) / dt, (rb->moveTarget_.y - now.y) / dt});
      }
    }
  }
}

void PhysicsWorld::SyncBodiesToTransforms() {
  for (Ref<Rigidbody2D>& ref : bodies_) {
    Rigidbody2D* rb = ref.get();
    if (!rb || !rb->body_) continue;
    // Read before the flag is cleared, because a static body is written back only if it was moved.
    const bool moved = rb->hasMove_;
    rb->hasMove_ = false;
    if (rb->bodyType_ == RigidbodyType2D::Static && !moved) continue;
    const b2Vec2 at = rb->body_->GetPosition();
    const Vector3 old = rb->transform().position();
    // The simulation is flat, so the object keeps its own z.
    rb->transform().SetPosition({at.x, at.y, old.z});
    if (!rb->freezeRotation) rb->transform().SetRotation(rb->body_->GetAngle() * kRadiansToDegrees);
    // Reads the transform back instead of using the body's position. The next comparison is exact,
    // and rounding inside the transform would otherwise look like a move by code.
    const Vector3 now = rb->transform().position();
    rb->syncedPosition_ = now.xy();
    rb->syncedRotation_ = rb->transform().rotation();
    // No momentum: what is not moved again stands.
    rb->body_->SetLinearVelocity({0.0f, 0.0f});
    rb->body_->SetAngularVelocity(0.0f);
  }
}

void PhysicsWorld::DeliverContacts() {
  Engine& engine = Engine::Current();
  // Taken out first, so events recorded by a handler, such as by disabling a collider, wait for
  // the next delivery.
  std::vector<ContactEvent> events = std::move(events_);
  events_.clear();
  for (const ContactEvent& event : events) {
    if (!event.begin && !event.sensor) continue;  // solids report only their first touch
    const auto kind = event.begin ? (event.sensor ? Engine::ContactKind::kTriggerEnter
                                                  : Engine::ContactKind::kCollisionEnter)
                                  : Engine::ContactKind::kTriggerExit;
    Collider2D* a = event.a.get();
    Collider2D* b = event.b.get();
    if (!a || !b) continue;
    engine.SendContact(a->gameObject(), kind, {&b->gameObject(), b});
    // The first handler may have destroyed either collider, so both are resolved again before the
    // second call.
    a = event.a.get();
    b = event.b.get();
    if (!a || !b) continue;
    engine.SendContact(b->gameObject(), kind, {&a->gameObject(), a});
  }
}

// Brings the world up to date without stepping it. FixedStep repeats both calls for whatever
// changed in between.
void PhysicsWorld::BeforeFixedStep() {
  SyncPending();
  SyncTransformsToBodies();
}

void PhysicsWorld::FixedStep(double seconds) {
  // What FixedUpdate created or moved joins before the step.
  SyncPending();
  // Teleports come before moves, because ApplyMoves measures the distance from the body's current
  // position.
  SyncTransformsToBodies();
  ApplyMoves();
  // Box2D's 8 velocity and 3 position iterations per step.
  world_->Step(static_cast<float>(seconds), 8, 3);
  SyncBodiesToTransforms();
  // Comes last, so handlers see the positions after the step and may destroy bodies, which Box2D
  // forbids while it is stepping.
  DeliverContacts();
}

// ---- Queries ------------------------------------------------------------------------------------

bool PhysicsWorld::Accepts(const b2Fixture& fixture, LayerMask mask) const {
  // Triggers are passed over unless queriesHitTriggers is set.
  if (fixture.IsSensor() && !queriesHitTriggers) return false;
  const Collider2D* c = ColliderOf(fixture);
  return c && mask.Contains(c->gameObject().layer);
}

namespace {

// Gathers candidates whose bounding boxes meet the area; the callers test the exact shapes.
// Returning true tells Box2D to go on searching.
class CollectFixtures : public b2QueryCallback {
 public:
  bool ReportFixture(b2Fixture* fixture) override {
    found.push_back(fixture);
    return true;
  }
  std::vector<b2Fixture*> found;
};

b2AABB BoxBounds(const b2PolygonShape& box, const b2Transform& xf) {
  b2AABB bounds;
  box.ComputeAABB(&bounds, xf, 0);
  return bounds;
}

}  // namespace

// Finds the nearest accepted collider that a box meets on its way, in two stages: bounding boxes
// over the whole path, then an exact test of each candidate.
RaycastHit2D PhysicsWorld::BoxCast(Vector2 origin, Vector2 size, float angleDegrees, Vector2 direction, float distance,
                                   LayerMask mask) {
  SyncPending();
  const float length = direction.magnitude();
  const Vector2 dir = length > 0.0f ? direction / length : Vector2::zero();
  // A negative, infinite or NaN distance becomes 0, which leaves only the overlap test at the
  // start.
  if (distance < 0.0f || !std::isfinite(distance)) distance = 0.0f;

  b2PolygonShape box;
  box.SetAsBox(size.x * 0.5f, size.y * 0.5f);
  const b2Transform start({origin.x, origin.y}, b2Rot(ToRadians(angleDegrees)));
  const b2Transform end({origin.x + dir.x * distance, origin.y + dir.y * distance}, b2Rot(ToRadians(angleDegrees)));
  b2AABB bounds;
  // The box does not turn on its way, so bounds around its start and end cover everything between.
  bounds.Combine(BoxBounds(box, start), BoxBounds(box, end));

  CollectFixtures query;
  world_->QueryAABB(&query, bounds);

  RaycastHit2D best;
  float bestDistance = std::numeric_limits<float>::max();
  for (b2Fixture* fixture : query.found) {
    if (!Accepts(*fixture, mask)) continue;
    const b2Transform& xf = fixture->GetBody()->GetTransform();
    float hitDistance = -1.0f;
    // Tested apart from the cast, because b2ShapeCast does not report shapes that already overlap
    // at the start.
    if (b2TestOverlap(&box, 0, fixture->GetShape(), 0, start, xf)) {
      hitDistance = 0.0f;
    } else if (distance > 0.0f) {
      b2ShapeCastInput input;
      input.proxyA.Set(fixture->GetShape(), 0);
      input.proxyB.Set(&box, 0);
      input.transformA = xf;
      input.transformB = start;
      input.translationB.Set(dir.x * distance, dir.y * distance);
      b2ShapeCastOutput output;
      // lambda is the fraction of the path travelled before contact: 0.25 of a distance of 4 gives
      // 1.
      if (b2ShapeCast(&output, &input)) hitDistance = output.lambda * distance;
    }
    // Strictly less, so of two equally near fixtures the one found first is kept.
    if (hitDistance >= 0.0f && hitDistance < bestDistance) {
      bestDistance = hitDistance;
      best.collider = ColliderOf(*fixture);
      best.distance = hitDistance;
    }
  }
  return best;
}

Collider2D* PhysicsWorld::OverlapBox(Vector2 point, Vector2 size, float angleDegrees, LayerMask mask) {
  // Lets a collider enabled earlier in the same frame be found.
  SyncPending();
  b2PolygonShape box;
  box.SetAsBox(size.x * 0.5f, size.y * 0.5f);
  const b2Transform at({point.x, point.y}, b2Rot(ToRadians(angleDegrees)));
  CollectFixtures query;
  world_->QueryAABB(&query, BoxBounds(box, at));
  for (b2Fixture* fixture : query.found) {
    if (!Accepts(*fixture, mask)) continue;
    // Returns the first match in Box2D's search order, which need not be the nearest.
    if (b2TestOverlap(&box, 0, fixture->GetShape(), 0, at, fixture->GetBody()->GetTransform())) return ColliderOf(*fixture);
  }
  return nullptr;
}

// Entry point for callers without a PhysicsWorld at hand; with none current it returns a default
// hit, as OverlapBox returns null.
RaycastHit2D Physics2D::BoxCast(Vector2 origin, Vector2 size, float angleDegrees, Vector2 direction, float distance,
                                LayerMask mask) {
  PhysicsWorld* physics = PhysicsWorld::Current();
  return physics ? physics->BoxCast(origin, size, angleDegrees, direction, distance, mask) : RaycastHit2D{};
}

Collider2D* Physics2D::OverlapBox(Vector2 point, Vector2 size, float angleDegrees, LayerMask mask) {
  PhysicsWorld* physics = PhysicsWorld::Current();
  return physics ? physics->OverlapBox(point, size, angleDegrees, mask) : nullptr;
}

}  // namespace gb
