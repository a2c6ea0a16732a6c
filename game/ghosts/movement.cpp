#include "game/ghosts/movement.h"

#include <algorithm>
#include <cmath>

#include "game/foundation/layers.h"
#include "game/foundation/sound_players.h"
#include "game/level/game_manager.h"
#include "game/player/bomb_controller.h"
#include "platform/physics/physics_world.h"

namespace gb {

void Movement::Awake() {
  rb = GetComponent<Rigidbody2D>();
  activeSpriteRenderer = spriteRendererDown;
  startingPosition = transform().position();
}

void Movement::ResetState() {
  direction = initialDirection;
  nextDirection = Vector2::zero();
  transform().SetPosition(startingPosition);
  if (Rigidbody2D* body = rb.get()) body->SetIsKinematic(false);
  SetEnabled(true);
}

bool Movement::Occupied(Vector2 towards) const {
  return static_cast<bool>(Physics2D::BoxCast(transform().position().xy(), {0.5f, 0.5f}, 0.0f, towards, 1.5f, obstacleLayer));
}

void Movement::SetDirection(Vector2 newDirection) {
  if (!Occupied(newDirection)) {
    direction = newDirection;
    nextDirection = Vector2::zero();
  } else {
    nextDirection = newDirection;
  }
}

Ref<AnimatedSpriteRenderer> Movement::AnimatorFor(Vector2 towards) const {
  if (towards == Vector2::up()) return spriteRendererUp;
  if (towards == Vector2::down()) return spriteRendererDown;
  if (towards == Vector2::left()) return spriteRendererLeft;
  if (towards == Vector2::right()) return spriteRendererRight;
  return activeSpriteRenderer;
}

void Movement::Update() {
  if (nextDirection.IsZero()) {
    // A turn taken at once (a reversal, say) still turns the ghost's face, so
    // it never walks one way looking another.
    if (!direction.IsZero() && AnimatorFor(direction) != activeSpriteRenderer) SetDirectionAnimation(AnimatorFor(direction));
    return;
  }
  SetDirection(nextDirection);
  // While a turn waits the ghost already shows the way it is about to take.
  SetDirectionAnimation(AnimatorFor(nextDirection));
}

void Movement::SetDirectionAnimation(const Ref<AnimatedSpriteRenderer>& chosen) {
  ShowFacing({&spriteRendererUp, &spriteRendererDown, &spriteRendererLeft, &spriteRendererRight}, chosen);
  activeSpriteRenderer = chosen;
  if (AnimatedSpriteRenderer* active = chosen.get()) active->idle = direction.IsZero();
}

void Movement::FixedUpdate() {
  Rigidbody2D* body = rb.get();
  if (!body) return;
  const float step = speed * Time::fixedDeltaTime();
  Vector2 next = body->position() + direction * step;
  // A turn is taken a little before the middle of a junction; the ghost then
  // drifts back to the middle of its new lane, so it never scrapes the walls.
  auto centre = [step](float& across) {
    const float offset = std::round(across) - across;
    across += std::clamp(offset, -step, step);
  };
  if (direction.x != 0.0f) centre(next.y);
  if (direction.y != 0.0f) centre(next.x);
  body->MovePosition(next);
}

void Movement::OnTriggerEnter2D(const Contact2D& other) {
  // Whether this component is enabled or not: a dying ghost meets blasts too.
  if (other.gameObject->layer == layers::kExplosion) DeathSequence();
}

void Movement::DeathSequence() {
  SetEnabled(false);
  // Only the bomb key stops: a bombing ghost keeps dropping bombs until it goes.
  if (auto* bombs = GetComponent<BombController>()) bombs->SetEnabled(false);
  ShowDeath({&spriteRendererUp, &spriteRendererDown, &spriteRendererLeft, &spriteRendererRight}, spriteRendererDeath);
  Invoke(&Movement::OnDeathSequenceEnded, kDeathSeconds);
  Play<SoundSteps>();
  Play<SoundGhostPop>();
}

void Movement::OnDeathSequenceEnded() {
  gameObject().SetActive(false);
  // A second end (two blasts) reports again; the manager counts active ghosts.
  if (GameManager* manager = FindObjectOfType<GameManager>()) manager->CheckWinStateGhost();
}

void Movement::Describe(FieldVisitor& v) {
  v.Field("speed", speed, FieldRange{0.5, 20});
  v.Field("initialDirection", initialDirection);
  v.Field("obstacleLayer", obstacleLayer);
  v.Field("spriteRendererUp", spriteRendererUp);
  v.Field("spriteRendererDown", spriteRendererDown);
  v.Field("spriteRendererLeft", spriteRendererLeft);
  v.Field("spriteRendererRight", spriteRendererRight);
  v.Field("spriteRendererDeath", spriteRendererDeath);
  v.Field("activeSpriteRenderer", activeSpriteRenderer, FieldFlags::kPrivate);
  v.Field("rb", rb, FieldFlags::kPrivate);
  v.Field("direction", direction, FieldFlags::kPrivate);
  v.Field("nextDirection", nextDirection, FieldFlags::kPrivate);
  v.Field("startingPosition", startingPosition, FieldFlags::kPrivate);
}

}  // namespace gb
