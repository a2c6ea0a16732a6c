#pragma once
// Colliders: box, circle (and the tile grid's, in tiles/). A collider is a
// trigger area or solid; a trigger reports enter and exit, a solid stops
// bodies and reports collision enter. A collider sits on the Rigidbody2D of its
// own object, or, without one, on a static body of its own.

#include <vector>

#include "platform/core/engine.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace gb {

class Rigidbody2D;
class PhysicsWorld;

class Collider2D : public Component {
 public:
  ~Collider2D() override;
  bool isTrigger() const { return isTrigger_; }
  // Switches between trigger area and solid, at once.
  void SetIsTrigger(bool value);

  Vector2 offset;  // from the object's position, in world units

  void Describe(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Creates the collider's fixtures on body; positions are relative to the
  // body's origin, which is the object's position.
  virtual void BuildShapes(b2Body& body) = 0;
  // The fixtures are gone (the body was destroyed or the collider rebuilt).
  virtual void OnShapesDropped() {}
  b2Fixture* AddShape(b2Body& body, const b2Shape& shape);
  // The body the fixtures are on, or nullptr while there are none.
  b2Body* body() const { return body_; }
  void RemoveShape(b2Fixture* fixture);
  bool isTrigger_ = false;

 private:
  friend class PhysicsWorld;
  std::vector<b2Fixture*> fixtures_;
  b2Body* body_ = nullptr;         // the body the fixtures are on
  b2Body* ownStaticBody_ = nullptr;  // when the object has no Rigidbody2D
  uint32_t token_ = 0;  // what its fixtures carry to name it (0: none yet)
};

class BoxCollider2D : public Collider2D {
  GB_COMPONENT(BoxCollider2D)
  Vector2 size{1.0f, 1.0f};
  void Describe(FieldVisitor& v) override;

 protected:
  void BuildShapes(b2Body& body) override;
};

class CircleCollider2D : public Collider2D {
  GB_COMPONENT(CircleCollider2D)
  float radius = 0.5f;
  void Describe(FieldVisitor& v) override;

 protected:
  void BuildShapes(b2Body& body) override;
};

}  // namespace gb
