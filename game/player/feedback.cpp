/*
 * Turns blasts, broken blocks and a player's death into camera shake, a flash, vibration and
 * short-lived sprites. Events raise trauma_ and flashAlpha_, and Update lets both fall on unscaled
 * time and writes the result to the camera and the flash image. Spark creates the sprites, which
 * Fade moves, fades and destroys on game time. CountUp stands apart and runs a label from the
 * number it shows to the coin total.
 */
#include "game/player/feedback.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/foundation/pref_keys.h"
#include "game/level/game.h"
#include "platform/core/singleton.h"
#include "platform/device/device.h"
#include "platform/render/sprite_renderer.h"

namespace gb {
namespace {

// A full shake of 1 dies down in about 0.45 seconds.
constexpr float kTraumaPerSecond = 2.2f;   // how fast a shake dies down
// The death's flash starts at 0.55 and clears in about 0.16 seconds.
constexpr float kFlashPerSecond = 3.5f;    // how fast the death's flash clears

// A sprite of its own, fading from the given look.
GameObject* Spark(const Sprite& sprite, Vector2 at, int order, float seconds, float fromAlpha, float fromScale, float toScale) {
  GameObject* o = Engine::Current().CreateObject("Spark");
  o->transform.SetPosition({at.x, at.y, 0});
  o->transform.SetLocalScale({fromScale, fromScale});
  auto* r = o->AddComponent<SpriteRenderer>();
  r->sprite = sprite;
  r->sortingOrder = order;
  r->color = {1, 1, 1, fromAlpha};
  auto* fade = o->AddComponent<Fade>();
  fade->seconds = seconds;
  fade->fromAlpha = fromAlpha;
  fade->fromScale = fromScale;
  fade->toScale = toScale;
  return o;
}

}  // namespace

bool Feedback::ReduceMotion() { return prefs::SwitchOn(prefs::kReduceMotion, false); }

bool Feedback::Vibration() { return prefs::SwitchOn(prefs::kVibration, true); }

bool Feedback::Holding() {
  const Feedback* f = Instance.get();
  // Uses the same unscaled clock that PlayerDown sets the end by, so the hold runs out even when
  // game time stands still.
  return f && Time::unscaledTime() < f->holdUntil_;
}

void Feedback::Awake() { RegisterNewest(Instance, this); }

void Feedback::Start() {
  // A camera already assigned takes precedence over the main one.
  if (!camera) camera = Camera2D::main;
}

float Feedback::Next() {
  // A xorshift step: noise_ must never be zero, since zero would yield only zeros from then on.
  // The low 24 bits are scaled to a value from 0 up to, but not including, 1. These draws leave
  // the Random generator's sequence untouched.
  noise_ ^= noise_ << 13;
  noise_ ^= noise_ >> 17;
  noise_ ^= noise_ << 5;
  return static_cast<float>(noise_ & 0xffffff) / static_cast<float>(0x1000000);
}

void Feedback::Blast(Vector2 at) {
  // Full within two cells of the player, nothing from ten on.
  float nearness = 0.6f;
  if (const GameObject* p = player.get(); p && p->activeInHierarchy()) {
    const float d = (p->transform.position().xy() - at).magnitude();
    // At 6 units away this gives 1 - 4/8 = 0.5. Without an active player the 0.6 above stands.
    nearness = std::clamp(1.0f - (d - 2.0f) / 8.0f, 0.0f, 1.0f);
  }
  // Takes the larger value instead of adding, so a distant blast neither weakens a shake under way
  // nor piles onto it.
  trauma_ = std::min(1.0f, std::max(trauma_, nearness * 0.85f));
  // A blast within three cells of the player is felt too.
  if (nearness >= 0.875f && Vibration()) device::Buzz(0.4f + 0.4f * nearness, 0.07f);
  if (glow) Spark(glow, at, 25, 0.16f, 0.9f, 2.4f, 3.4f);
}

void Feedback::BlockBroken(Vector2 at, const Sprite& chip) {
  if (!chip) return;
  for (int i = 0; i < 6; ++i) {
    // Each chip gets its own sixth of the circle and strays up to 42 of its 60 degrees, so the
    // burst is uneven but goes all round.
    const float angle = 6.2831853f * (static_cast<float>(i) + Next() * 0.7f) / 6.0f;
    const float speed = 2.0f + 2.5f * Next();
    GameObject* o = Spark(chip, at + Vector2{(Next() - 0.5f) * 0.4f, (Next() - 0.5f) * 0.4f}, 24, 0.55f, 1.0f, 0.5f, 0.35f);
    auto* fade = o->GetComponent<Fade>();
    // The extra 1.5 upward lifts the whole burst before gravity pulls it down.
    fade->velocity = {std::cos(angle) * speed, std::sin(angle) * speed + 1.5f};
    fade->gravity = 9.0f;
    // Between -360 and 360 degrees a second, so chips turn either way.
    fade->spin = (Next() - 0.5f) * 720.0f;
  }
}

void Feedback::PlayerDown(Vector2 at) {
  holdUntil_ = Time::unscaledTime() + holdSeconds;
  if (Vibration()) device::Buzz(1.0f, 0.25f);
  // Reduced motion holds back only the flash and the shake; the hold and the buzz above still
  // happen.
  if (!ReduceMotion()) {
    flashAlpha_ = 0.55f;
    trauma_ = 1.0f;
  }
  (void)at;
}

void Feedback::Update() {
  const float dt = Time::unscaledDeltaTime();
  trauma_ = std::max(0.0f, trauma_ - kTraumaPerSecond * dt);
  flashAlpha_ = std::max(0.0f, flashAlpha_ - kFlashPerSecond * dt);
  if (Camera2D* c = camera.get()) {
    // Two swaying waves a side, of the frame's own time: the same run shakes the same way.
    const float t = Time::unscaledTime();
    // Squaring makes the shake ease out: a trauma of 0.5 moves the camera by only a quarter of
    // maxShake. At 0 the offset is zero, so the camera comes back to rest.
    const float amount = ReduceMotion() ? 0.0f : maxShake * trauma_ * trauma_;
    c->shake = {amount * (std::sin(t * 71.0f) * 0.7f + std::sin(t * 43.0f) * 0.3f),
                amount * (std::cos(t * 63.0f) * 0.7f + std::sin(t * 37.0f) * 0.3f)};
  }
  // Written every frame, so switching reduced motion on during a flash clears it at once.
  if (Image* f = flash.get()) f->color = {1, 1, 1, ReduceMotion() ? 0.0f : flashAlpha_};
}

void Feedback::Describe(FieldVisitor& v) {
  v.Field("camera", camera);
  v.Field("player", player);
  v.Field("flash", flash);
  v.Field("glow", glow);
  v.Field("maxShake", maxShake);
  v.Field("holdSeconds", holdSeconds);
  v.Field("trauma", trauma_, FieldFlags::kPrivate);
  v.Field("flashAlpha", flashAlpha_, FieldFlags::kPrivate);
}

void Fade::Update() {
  const float dt = Time::deltaTime();
  age_ += dt;
  // A duration of zero or less counts as finished, which also avoids dividing by zero; the sprite
  // goes on its first update.
  const float t = seconds > 0 ? std::min(age_ / seconds, 1.0f) : 1.0f;
  velocity.y -= gravity * dt;
  const Vector3 p = transform().position();
  transform().SetPosition({p.x + velocity.x * dt, p.y + velocity.y * dt, p.z});
  transform().SetRotation(transform().rotation() + spin * dt);
  const float scale = fromScale + (toScale - fromScale) * t;
  transform().SetLocalScale({scale, scale});
  if (auto* r = GetComponent<SpriteRenderer>()) r->color.a = fromAlpha + (toAlpha - fromAlpha) * t;
  if (t >= 1.0f) Destroy(gameObject());
}

void Fade::Describe(FieldVisitor& v) {
  v.Field("seconds", seconds);
  v.Field("fromAlpha", fromAlpha);
  v.Field("toAlpha", toAlpha);
  v.Field("fromScale", fromScale);
  v.Field("toScale", toScale);
  v.Field("velocity", velocity);
  v.Field("gravity", gravity);
  v.Field("spin", spin);
}

}  // namespace gb

namespace gb {

void CountUp::OnEnable() {
  const Text* t = label.get();
  // The count starts from the number on the label; text that does not begin with a number gives 0.
  from_ = t ? std::atoi(t->text().c_str()) : 0;
  age_ = 0.0f;
  counting_ = true;
}

void CountUp::Update() {
  Text* t = label.get();
  // The age does not advance while the label or the game is missing, so the count waits for them.
  if (!counting_ || !t || !Game::Instance) return;
  age_ += Time::unscaledDeltaTime();
  // Read anew each frame, so a total that changes during the count becomes the new target.
  const int to = Game::Instance->Coins;
  // Stays at 0 until the delay has passed; the 0.01 floor keeps a zero duration from dividing by
  // zero.
  const float k = std::clamp((age_ - delay) / std::max(seconds, 0.01f), 0.0f, 1.0f);
  // Fast at first, slow at the end: halfway through the time, k = 0.5 gives 0.75, so a count from
  // 100 to 200 shows 175.
  const float eased = 1.0f - (1.0f - k) * (1.0f - k);
  // The difference is taken in 64 bits because two distant int values could overflow an int.
  const int64_t shown = static_cast<int64_t>(from_) + static_cast<int64_t>(std::lround(static_cast<double>(to - static_cast<int64_t>(from_)) * eased));
  t->SetText(std::to_string(shown));
  if (k >= 1.0f) counting_ = false;
}

void CountUp::Describe(FieldVisitor& v) {
  v.Field("label", label);
  v.Field("delay", delay);
  v.Field("seconds", seconds);
  v.Field("from", from_, FieldFlags::kPrivate);
  v.Computed("counting", [this] { return counting_; });
}

}  // namespace gb
