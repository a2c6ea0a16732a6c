/*
 * Moves a player's body along one grid direction at a time and ends its turn when it meets a
 * blast, a ghost or the exit. Steer stores the direction and the facing through SetDirection, and
 * every physics step moves the body by what is stored, so a direction holds until the next Steer.
 * A death turns steering and bombs off and starts a timer; when it ends, the player leaves the
 * scene and the GameManager checks the win state.
 */
#include "game/player/movement_controller.h"

#include "game/player/feedback.h"

#include "game/foundation/layers.h"
#include "game/foundation/sound_players.h"
#include "game/level/game_manager.h"
#include "game/player/bomb_controller.h"

namespace gb {

void MovementController::Awake() {
  rb = GetComponent<Rigidbody2D>();
  activeSpriteRenderer = spriteRendererDown;
}

// Anything but the four unit directions, a diagonal such as (1, 1) included, counts as a stop. A
// stop passes the renderer already active, so the player keeps facing the way it last went.
void MovementController::Steer(Vector2 way) {
  if (way == Vector2::up()) {
    SetDirection(way, spriteRendererUp);
  } else if (way == Vector2::right()) {
    SetDirection(way, spriteRendererRight);
  } else if (way == Vector2::down()) {
    SetDirection(way, spriteRendererDown);
  } else if (way == Vector2::left()) {
    SetDirection(way, spriteRendererLeft);
  } else {
    SetDirection(Vector2::zero(), activeSpriteRenderer);
  }
}

void MovementController::FixedUpdate() {
  // With speed 5 and a physics step of 0.02 seconds, the body moves 0.1 units a step.
  if (Rigidbody2D* body = rb.get()) body->MovePosition(body->position() + direction * speed * Time::fixedDeltaTime());
}

void MovementController::SetDirection(Vector2 newDirection, const Ref<AnimatedSpriteRenderer>& spriteRenderer) {
  direction = newDirection;
  ShowFacing({&spriteRendererUp, &spriteRendererDown, &spriteRendererLeft, &spriteRendererRight}, spriteRenderer);
  activeSpriteRenderer = spriteRenderer;
  if (AnimatedSpriteRenderer* active = spriteRenderer.get()) active->idle = newDirection.IsZero();
}

void MovementController::OnTriggerEnter2D(const Contact2D& other) {
  // Reactions run whether this component is enabled or not: a dying player
  // still meets blasts.
  if (other.gameObject->layer == layers::kExplosion) {
    DeathSequence();
    StopMusic();
  } else if (other.gameObject->layer == layers::kExit) {
    StopMusic();
    GameManager* manager = GameManager::instance.get();
    if (manager && manager->panelWin) manager->panelWin->SetActive(true);
    if (manager) manager->Final();
    gameObject().SetActive(false);
  }
}

void MovementController::OnCollisionEnter2D(const Contact2D& other) {
  if (other.gameObject->layer == layers::kGhost) {
    DeathSequence();
    StopMusic();
  }
}

void MovementController::DeathSequence() {
  // Must be read before SetEnabled(false) below, or no hit would count as the fatal one and
  // PlayerDown would never be called.
  const bool fatal = enabled();  // the hit that kills, not one while dying
  SetEnabled(false);
  if (auto* bombs = GetComponent<BombController>()) bombs->SetEnabled(false);
  ShowDeath({&spriteRendererUp, &spriteRendererDown, &spriteRendererLeft, &spriteRendererRight}, spriteRendererDeath);
  Invoke(&MovementController::OnDeathSequenceEnded, kDeathSeconds);
  Play<SoundSteps>();
  if (Feedback* feedback = Feedback::Instance.get(); feedback && fatal) feedback->PlayerDown(transform().position().xy());
}

void MovementController::OnDeathSequenceEnded() {
  // A second hit while dying starts a second timer; the player leaves once
  // and its death is reported once.
  if (!gameObject().activeSelf()) return;
  // The player is made inactive before the check, so the win state is judged with it already gone.
  // It also makes a later timer return at the test above.
  gameObject().SetActive(false);
  if (GameManager* manager = FindObjectOfType<GameManager>()) manager->CheckWinState();
}

void MovementController::StopMusic() {
  if (HistoryFonSound* music = HistoryFonSound::Instance.get()) music->SoundStop();
}

void MovementController::Describe(FieldVisitor& v) {
  v.Field("joystick", joystick);
  v.Field("rb", rb, FieldFlags::kPrivate);
  v.Field("direction", direction, FieldFlags::kPrivate);
  v.Field("speed", speed, FieldRange{0.5, 20});
  v.Field("spriteRendererUp", spriteRendererUp);
  v.Field("spriteRendererDown", spriteRendererDown);
  v.Field("spriteRendererLeft", spriteRendererLeft);
  v.Field("spriteRendererRight", spriteRendererRight);
  v.Field("spriteRendererDeath", spriteRendererDeath);
  v.Field("activeSpriteRenderer", activeSpriteRenderer, FieldFlags::kPrivate);
}

}  // namespace gb
