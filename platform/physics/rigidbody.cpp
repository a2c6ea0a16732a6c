/*
 * Forwards a component's type changes, moves and enabling to the physics: with a Box2D body a move
 * is only noted for the next step, without one it acts on the transform directly.
 */
#include "platform/physics/rigidbody.h"

#include <box2d/box2d.h>

#include "platform/physics/physics_world.h"

namespace gb {

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  bodyType_ = type;
  // With no body yet, only the field records the type.
  if (!body_) return;
  switch (type) {
    case RigidbodyType2D::Dynamic: body_->SetType(b2_dynamicBody); break;
    case RigidbodyType2D::Kinematic: body_->SetType(b2_kinematicBody); break;
    case RigidbodyType2D::Static: body_->SetType(b2_staticBody); break;
  }
}

Vector2 Rigidbody2D::position() const {
  const Vector2 placed = transform().position().xy();
  // Moved by code since the last step: the body follows at the next one.
  if (!body_ || placed.x != syncedPosition_.x || placed.y != syncedPosition_.y) return placed;
  const b2Vec2 p = body_->GetPosition();
  return {p.x, p.y};
}

void Rigidbody2D::MovePosition(Vector2 target) {
  if (!body_) {
    const Vector3 p = transform().position();
    // Takes effect at once and keeps z, which the 2D target lacks.
    transform().SetPosition({target.x, target.y, p.z});
    return;
  }
  // One request is held, so a second call before the step replaces the first: {3, 0} then {5, 0}
  // leaves {5, 0}. Until the step, position() doesn't show it.
  hasMove_ = true;
  moveTarget_ = target;
}

void Rigidbody2D::Describe(FieldVisitor& v) {
  v.Field("bodyType", bodyType_, FieldFlags::kPrivate);
  v.Field("freezeRotation", freezeRotation);
}

void Rigidbody2D::OnEnable() {
  if (PhysicsWorld* physics = PhysicsWorld::Current()) physics->CreateBody(*this);
}

void Rigidbody2D::OnDisable() {
  if (PhysicsWorld* physics = PhysicsWorld::Current()) physics->DestroyBody(*this);
}

}  // namespace gb
