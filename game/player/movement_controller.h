#pragma once
// Steers a player: its command (see PlayerInputs) sets one of four grid
// directions (or a stop) every frame, the body moves every physics step, the
// facing animation follows, and a blast, a ghost or the exit ends the
// player's turn.

#include "game/player/animated_sprites.h"
#include "platform/core/engine.h"
#include "platform/input/joystick.h"
#include "platform/physics/rigidbody.h"

namespace gb {

class MovementController : public Component {
  GB_COMPONENT(MovementController)

  Ref<Joystick> joystick;  // the player's stick, read by PlayerInputs
  Ref<Rigidbody2D> rb;
  Vector2 direction = Vector2::down();
  float speed = 5.0f;  // world units per second
  Ref<AnimatedSpriteRenderer> spriteRendererUp;
  Ref<AnimatedSpriteRenderer> spriteRendererDown;
  Ref<AnimatedSpriteRenderer> spriteRendererLeft;
  Ref<AnimatedSpriteRenderer> spriteRendererRight;
  Ref<AnimatedSpriteRenderer> spriteRendererDeath;
  Ref<AnimatedSpriteRenderer> activeSpriteRenderer;

  // How long a death lasts before the player leaves the maze.
  static constexpr float kDeathSeconds = 1.25f;

  // One of the four grid directions, or zero for a stop.
  void Steer(Vector2 way);

  void Describe(FieldVisitor& v) override;

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter2D(const Contact2D& other) override;
  void OnCollisionEnter2D(const Contact2D& other) override;

 private:
  void SetDirection(Vector2 newDirection, const Ref<AnimatedSpriteRenderer>& spriteRenderer);
  void DeathSequence();
  void OnDeathSequenceEnded();
  static void StopMusic();
};

}  // namespace gb
