/*
 * Merges thumb, keys and gamepad into one stick value and draws the stick from it. Pointer events
 * store the touch and call Refresh, which picks a single source in a fixed order: covered input
 * gives zero, then come a scripted value, the thumb, the keys and last the gamepad. Thumb and
 * gamepad readings pass through the dead zone, while a key gives a full unit direction.
 * DrawGraphic only reads the stored value and touch. ButtonShortcut works apart from the stick and
 * turns a key or gamepad press into a tap on the Button of its object.
 */
#include "platform/input/joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/input/directions.h"
#include "platform/render/renderer.h"
#include "platform/ui/widgets.h"

namespace gb {

std::array<KeyCode, 4> Joystick::DefaultKeys(int player) {
  // One row per player, in the order up, down, left, right that Refresh relies on when it turns a
  // key's index into a direction.
  static const std::array<KeyCode, 4> kBindings[3] = {
      {KeyCode::W, KeyCode::S, KeyCode::A, KeyCode::D},
      {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow},
      {KeyCode::I, KeyCode::K, KeyCode::J, KeyCode::L}};
  if (player < 1 || player > 3) return {KeyCode::None, KeyCode::None, KeyCode::None, KeyCode::None};
  return kBindings[player - 1];
}

// keyUp alone decides: once it is set, all four fields are used as they stand, even those left at
// none. Players outside 1 to 3 have no row of defaults and get the fields too.
std::array<KeyCode, 4> Joystick::Keys() const {
  // Each player's keys, unless the scene gave others.
  if (keyUp != KeyCode::None || player < 1 || player > 3) return {keyUp, keyDown, keyLeft, keyRight};
  return DefaultKeys(player);
}

void Joystick::OnEnable() {
  if (Input* input = Input::Current()) input->AddJoystick(this);
}

void Joystick::OnDisable() {
  if (Input* input = Input::Current()) input->RemoveJoystick(this);
  // Forgets the touch, so the stick does not come back still held when it is enabled again. A
  // scripted value is kept.
  touching_ = false;
  value_ = {};
}

void Joystick::SetScriptedValue(Vector2 value) {
  scripted_ = true;
  scriptedValue_ = value;
  value_ = value;
}

// Clamps the length to 1 and rescales what lies beyond the dead zone, keeping the direction. With
// deadZone 0.2, a raw (0.6, 0) becomes (0.6 - 0.2) / 0.8 = 0.5, so (0.5, 0).
Vector2 Joystick::ApplyDeadZone(Vector2 raw) const {
  float length = raw.magnitude();
  if (length > 1.0f) {
    raw = raw / length;
    length = 1.0f;
  }
  // The zero test matters when deadZone is 0, where an idle stick would divide by its own length
  // of 0. A dead zone of 1 also ends here, so the division below never meets 0.
  if (length <= deadZone || length == 0.0f) return {};
  // The travel beyond the dead zone spans the whole range.
  const float scaled = (length - deadZone) / (1.0f - deadZone);
  return raw * (scaled / length);
}

void Joystick::Refresh() {
  if (Input::covered()) {
    value_ = {};
    return;
  }
  if (scripted_) {
    value_ = scriptedValue_;
    return;
  }
  if (touching_) {
    // Measured in radii: a thumb 30 pixels right of the base with radius 60 gives 0.5, which a
    // dead zone of 0.2 turns into 0.375.
    const Vector2 offset = (thumb_ - center_) / radius;
    value_ = ApplyDeadZone({offset.x, -offset.y});  // the screen's y runs down
    return;
  }
  // The key pressed last wins, so two keys held together never stop the player.
  const std::array<KeyCode, 4> keys = Keys();
  // If two keys go down in the same frame, the later one in the order up, down, left, right wins.
  for (KeyCode key : keys) {
    if (Input::GetKeyDown(key)) lastKey_ = key;
  }
  // When the winning key is released, the stick falls back to another key still held, so letting
  // go of one of two keys does not stop the movement.
  if (lastKey_ != KeyCode::None && !Input::GetKey(lastKey_)) {
    lastKey_ = KeyCode::None;
    for (KeyCode key : keys) {
      if (Input::GetKey(key)) lastKey_ = key;
    }
  }
  if (lastKey_ != KeyCode::None) {
    static const Vector2 kDirections[4] = {Vector2::up(), Vector2::down(), Vector2::left(), Vector2::right()};
    value_ = kDirections[std::find(keys.begin(), keys.end(), lastKey_) - keys.begin()];
    return;
  }
  value_ = ApplyDeadZone(Input::GamepadStick(player));
}

Vector2 Joystick::RestCenter() const {
  const auto* rect = GetComponent<RectTransform>();
  if (!rect) return {};
  const Rect r = rect->ScreenRect();
  return {r.x + r.w * restAnchor.x + restOffset.x, r.y + r.h * restAnchor.y + restOffset.y};
}

bool Joystick::OnPointerDown(int pointer, Vector2 position) {
  if (touching_) return false;  // one thumb at a time; a second press goes elsewhere
  touching_ = true;
  pointer_ = pointer;
  center_ = position;  // the base floats to where the thumb lands
  thumb_ = position;
  Refresh();
  return true;
}

void Joystick::OnPointerMove(int pointer, Vector2 position) {
  if (!touching_ || pointer != pointer_) return;
  thumb_ = position;
  Refresh();
}

void Joystick::OnPointerUp(int pointer, Vector2) {
  if (pointer != pointer_) return;
  touching_ = false;
  // Refreshes at once, so the value drops to the keys or the gamepad without waiting for the next
  // input phase.
  Refresh();
}

void Joystick::OnPointerCancel(int pointer) { OnPointerUp(pointer, {}); }

void Joystick::DrawGraphic(Renderer& renderer, const RectTransform&, Color tint) {
  const Vector2 center = touching_ ? center_ : RestCenter();
  const float alpha = tint.a * (touching_ || !value_.IsZero() ? 1.0f : 0.55f);
  const float baseSize = radius * 2.3f;
  if (baseSprite) {
    renderer.DrawSprite(*baseSprite.def(), {center.x - baseSize / 2, center.y - baseSize / 2, baseSize, baseSize}, 0.0f,
                        {color.r, color.g, color.b, alpha});
  }
  // The arrow of the direction the stick reads, in the game's order of tests.
  const float h = value_.x, v = value_.y;
  const Vector2 way = FourWayDirection(h, v);
  // Degrees clockwise from up.
  const int arrow = way == Vector2::up() ? 0 : way == Vector2::right() ? 90 : way == Vector2::down() ? 180 : 270;
  if (!way.IsZero() && arrowSprite) {
    const float rad = static_cast<float>(arrow) / kRadiansToDegrees;
    // Screen y runs down, hence the minus. With radius 60, an angle of 90 puts the arrow 46.8
    // pixels right of the center.
    const Vector2 at{center.x + std::sin(rad) * radius * 0.78f, center.y - std::cos(rad) * radius * 0.78f};
    const float size = radius * 0.55f;
    renderer.DrawSprite(*arrowSprite.def(), {at.x - size / 2, at.y - size / 2, size, size}, static_cast<float>(arrow),
                        {1, 1, 1, alpha});
  }
  if (knobSprite) {
    // Without a thumb the knob shows the value from keys, gamepad or script, with y flipped back
    // to the screen. The thumb may travel past the radius, so the drawn offset is cut to it.
    Vector2 offset = touching_ ? thumb_ - center_ : Vector2{h, -v} * radius;
    if (offset.magnitude() > radius) offset = offset / offset.magnitude() * radius;
    const float size = radius * 1.1f;
    renderer.DrawSprite(*knobSprite.def(), {center.x + offset.x - size / 2, center.y + offset.y - size / 2, size, size},
                        0.0f, {1, 1, 1, alpha});
  }
}

void Joystick::Describe(FieldVisitor& v) {
  v.Field("player", player);
  v.Field("deadZone", deadZone);
  v.Field("radius", radius);
  v.Field("keyUp", keyUp);
  v.Field("keyDown", keyDown);
  v.Field("keyLeft", keyLeft);
  v.Field("keyRight", keyRight);  // none: the player's own keys
  v.Field("restAnchor", restAnchor);
  v.Field("restOffset", restOffset);
  v.Field("baseSprite", baseSprite);
  v.Field("knobSprite", knobSprite);
  v.Field("arrowSprite", arrowSprite);
  v.Field("value", value_, FieldFlags::kPrivate);
  v.Field("touching", touching_, FieldFlags::kPrivate);
}

void ButtonShortcut::Describe(FieldVisitor& v) {
  v.Field("key", key);
  v.Field("player", player);
  v.Field("useGamepad", useGamepad);
}

void ButtonShortcut::Update() {
  const bool pressed = Input::GetKeyDown(key) || (useGamepad && Input::GamepadButtonDown(player, gamepadButton));
  if (!pressed) return;
  if (auto* button = GetComponent<Button>()) button->Tap();
}

}  // namespace gb
