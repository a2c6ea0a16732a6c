#include "platform/physics/collider.h"

#include <box2d/box2d.h>

#include "platform/physics/physics_world.h"

namespace gb {

void Collider2D::SetIsTrigger(bool value) {
  isTrigger_ = value;
  for (b2Fixture* f : fixtures_) f->SetSensor(value);
}

void Collider2D::Describe(FieldVisitor& v) {
  v.Field("isTrigger", isTrigger_);
  v.Field("offset", offset);
}

void Collider2D::OnEnable() {
  if (PhysicsWorld* physics = PhysicsWorld::Current()) physics->Attach(*this);
}

void Collider2D::OnDisable() {
  if (PhysicsWorld* physics = PhysicsWorld::Current()) physics->Detach(*this);
}

void BoxCollider2D::Describe(FieldVisitor& v) {
  Collider2D::Describe(v);
  v.Field("size", size);
}

void BoxCollider2D::BuildShapes(b2Body& body) {
  b2PolygonShape box;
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
