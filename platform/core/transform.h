#pragma once
// The placement of a scene object: a position (x, y, z) and a rotation in the
// screen plane, relative to its parent. World values compose up the parents:
// a child turns and moves with its parent. z only orders drawing.

#include "platform/core/math.h"

namespace gb {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  // World position; z adds up along the parents.
  Vector3 position() const;
  void SetPosition(Vector3 world);

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 local) { localPosition_ = local; }

  // World rotation in degrees, counter-clockwise on screen.
  float rotation() const;
  void SetRotation(float worldDegrees);
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }

  // Drawing scale (sprites only; physics ignores it).
  Vector2 localScale() const { return localScale_; }
  void SetLocalScale(Vector2 scale) { localScale_ = scale; }
  Vector2 lossyScale() const;

  Transform* parent() const;

  // Maps a point given in this transform's local space to world space.
  Vector3 TransformPoint(Vector3 local) const;

 private:
  GameObject& owner_;
  Vector3 localPosition_;
  float localRotation_ = 0.0f;
  Vector2 localScale_{1.0f, 1.0f};
};

}  // namespace gb
