/*
 * Keeps placement relative to the parent and works out world values on demand. Each world read
 * climbs the parent chain by recursion and nothing is cached, so a moved parent shows in its
 * children at once. The world setters solve the same sums for the local value.
 */
#include "platform/core/transform.h"

#include "platform/core/game_object.h"

namespace gb {
namespace {

Vector2 Rotate(Vector2 v, float degrees) {
  if (degrees == 0.0f) return v;
  const float radians = degrees / kRadiansToDegrees;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform : nullptr;
}

// Scale plays no part: local (1, 0) under an origin of (5, 2) turned 90 degrees lands on (5, 3).
Vector3 Transform::TransformPoint(Vector3 local) const {
  const Vector3 origin = position();
  const Vector2 turned = Rotate(local.xy(), rotation());
  return {origin.x + turned.x, origin.y + turned.y, origin.z + local.z};
}

Vector3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
  const Transform* p = parent();
  if (!p) {
    localPosition_ = world;
    return;
  }
  const Vector3 origin = p->position();
  // Undoes TransformPoint in reverse order: the origin comes off before turning back.
  const Vector2 local = Rotate(world.xy() - origin.xy(), -p->rotation());
  localPosition_ = {local.x, local.y, world.z - origin.z};
}

float Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() + localRotation_ : localRotation_;
}

void Transform::SetRotation(float worldDegrees) {
  const Transform* p = parent();
  localRotation_ = p ? worldDegrees - p->rotation() : worldDegrees;
}

Vector2 Transform::lossyScale() const {
  const Transform* p = parent();
  if (!p) return localScale_;
  const Vector2 ps = p->lossyScale();
  return {ps.x * localScale_.x, ps.y * localScale_.y};
}

}  // namespace gb
