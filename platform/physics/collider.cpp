/*
 * Turns collider components into Box2D fixtures. Enabling only queues a collider with the
 * PhysicsWorld, which later picks a body and calls BuildShapes; the box and circle versions
 * describe their shape and hand it to AddShape, which records the fixture. Disabling detaches it
 * again.
 */
#include "platform/physics/collider.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "platform/physics/physics_world.h"

namespace gb {

void Collider2D::SetIsTrigger(bool value) {
  isTrigger_ = value;
  // Existing fixtures change here; those built later take isTrigger_ in AddShape.
  for (b2Fixture* f : fixtures_) f->SetSensor(value);
}

void Collider2D::Describe(FieldVisitor& v) {
  v.Field("isTrigger", isTrigger_);
  v.Field("offset", offset);
}

void Collider2D::OnEnable() {
  if (PhysicsWorld* physics = PhysicsWorld::Current()) physics->Attach(*this);
}

Collider2D::~Collider2D() {
  // Gives back the number that the fixtures carried, so another collider can use it.
  if (PhysicsWorld* physics = PhysicsWorld::Current()) physics->ReleaseToken(*this);
}

void Collider2D::OnDisable() {
  if (PhysicsWorld* physics = PhysicsWorld::Current()) physics->Detach(*this);
}

b2Fixture* Collider2D::AddShape(b2Body& body, const b2Shape& shape) {
  PhysicsWorld* physics = PhysicsWorld::Current();
  const int layer = std::clamp(gameObject().layer, 0, LayerTable::kCount - 1);
  b2FixtureDef def;
  def.shape = &shape;
  def.isSensor = isTrigger_;
  def.density = 1.0f;
  def.friction = 0.0f;  // bodies slide along walls instead of sticking to them
  def.restitution = 0.0f;
  // Each layer is one bit: layer 3 gives 1 << 3 = 8. The clamp above keeps the shift within the
  // table.
  def.filter.categoryBits = static_cast<uint16>(1u << layer);
  def.filter.maskBits = 0;
  for (int other = 0; other < LayerTable::kCount; ++other) {
    if (physics->LayersCollide(layer, other)) def.filter.maskBits = static_cast<uint16>(def.filter.maskBits | (1u << other));
  }
  def.userData.pointer = physics->FixtureUserData(*this);
  b2Fixture* fixture = body.CreateFixture(&def);
  fixtures_.push_back(fixture);
  return fixture;
}

void Collider2D::RemoveShape(b2Fixture* fixture) {
  if (!body_ || !fixture) return;
  // The pointer leaves the list before Box2D frees the fixture, so SetIsTrigger and Detach never
  // touch a freed one.
  fixtures_.erase(std::remove(fixtures_.begin(), fixtures_.end(), fixture), fixtures_.end());
  body_->DestroyFixture(fixture);
}

void BoxCollider2D::Describe(FieldVisitor& v) {
  Collider2D::Describe(v);
  v.Field("size", size);
}

void BoxCollider2D::BuildShapes(b2Body& body) {
  b2PolygonShape box;
  // SetAsBox takes half extents, so a size of 1 by 1 passes 0.5 and 0.5. The angle is 0 because
  // the body carries the rotation.
  box.SetAsBox(size.x * 0.5f, size.y * 0.5f, {offset.x, offset.y}, 0.0f);
  AddShape(body, box);
}

void CircleCollider2D::Describe(FieldVisitor& v) {
  Collider2D::Describe(v);
  v.Field("radius", radius);
}

void CircleCollider2D::BuildShapes(b2Body& body) {
  b2CircleShape circle;
  circle.m_radius = radius;
  circle.m_p.Set(offset.x, offset.y);
  AddShape(body, circle);
}

}  // namespace gb
