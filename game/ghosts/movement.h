#pragma once
// Moves a ghost through the maze in straight lines at a constant speed, in
// one of the four grid directions. A requested direction that is walled off
// waits and is tried again every frame until it opens; the walking animation
// follows the direction that waits. A blast ends the ghost.

#include "game/player/animated_sprites.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"

namespace gb {

class Movement : public Component {
  GB_COMPONENT(Movement)

  float speed = 8.0f;                            // world units per second
  Vector2 initialDirection = Vector2::down();    // taken at every reset
  LayerMask obstacleLayer;                       // the layers that count as walls
  Ref<AnimatedSpriteRenderer> spriteRendererUp;
  Ref<AnimatedSpriteRenderer> spriteRendererDown;
  Ref<AnimatedSpriteRenderer> spriteRendererLeft;
  Ref<AnimatedSpriteRenderer> spriteRendererRight;
  Ref<AnimatedSpriteRenderer> spriteRendererDeath;
  Ref<Rigidbody2D> rb;
  Vector2 direction;
  Vector2 nextDirection;  // a walled-off request that waits; zero when none
  Vector3 startingPosition;

  // Asks for a direction: taken at once when free, else it waits.
  void SetDirection(Vector2 newDirection);
  // A wall lies within 1.5 units in that direction (a 0.5 x 0.5 box cast).
  bool Occupied(Vector2 towards) const;
  // Back to the start, travelling the initial direction.
  void ResetState();

  // How long a ghost's death lasts before it leaves the maze.
  static constexpr float kDeathSeconds = 1.25f;

  void Describe(FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override { ResetState(); }
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter2D(const Contact2D& other) override;

 private:
  Ref<AnimatedSpriteRenderer> AnimatorFor(Vector2 towards) const;
  void SetDirectionAnimation(const Ref<AnimatedSpriteRenderer>& chosen);
  void DeathSequence();
  void OnDeathSequenceEnded();
  Ref<AnimatedSpriteRenderer> activeSpriteRenderer;
};

}  // namespace gb
