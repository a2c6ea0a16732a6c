#pragma once
// A rigid body: dynamic (moved by the physics, stopped by solids), kinematic
// (moved by code, pushes dynamic bodies aside) or static. There is no gravity
// and no momentum in this game: a dynamic body goes where MovePosition sends
// it, as far as the solids let it, and then stands.

#include "platform/core/engine.h"

class b2Body;

namespace gb {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

template <>
struct FieldCodec<RigidbodyType2D> : EnumCodec<RigidbodyType2D> {
  static constexpr const char* kWhat = "a body type";
  static constexpr EnumName kNames[] = {{static_cast<int>(RigidbodyType2D::Dynamic), "dynamic"},
                                        {static_cast<int>(RigidbodyType2D::Kinematic), "kinematic"},
                                        {static_cast<int>(RigidbodyType2D::Static), "static"}};
};

class Rigidbody2D : public Component {
  GB_COMPONENT(Rigidbody2D)

  bool freezeRotation = true;

  RigidbodyType2D bodyType() const { return bodyType_; }
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
  void SetIsKinematic(bool kinematic) {
    SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
  }

  Vector2 position() const;
  // Moves the body to target during the next physics step; a dynamic body is
  // stopped on the way by solids.
  void MovePosition(Vector2 target);

  void Describe(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  b2Body* body_ = nullptr;
  bool hasMove_ = false;
  Vector2 moveTarget_;
  Vector2 syncedPosition_;  // the position last written to or read from the body
  float syncedRotation_ = 0.0f;
};

}  // namespace gb
