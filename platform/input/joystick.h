#pragma once
// The on-screen joystick: a base and a knob that follow the thumb. It floats:
// a press anywhere in its zone (the rect of its object) puts the base under
// the thumb, the fix players of phone grid games ask for most. It shows the one
// of the four directions it reads. Beside the thumb it takes its player's keys
// (player 1 W A S D, player 2 the arrow keys, player 3 I J K L; the key pressed
// last wins) and its player's gamepad.
//
// Horizontal and Vertical are in [-1, 1], up positive, after a radial dead zone.

#include <array>

#include "platform/input/input.h"
#include "platform/input/keys.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer.h"

namespace gb {

class Joystick : public Graphic, public PointerHandler {
  GB_COMPONENT(Joystick)

  int player = 1;
  float deadZone = 0.2f;           // of the knob's travel
  float radius = 60.0f;            // logical pixels the knob travels
  Vector2 restAnchor{0.5f, 0.62f};  // where the base waits in the zone (0..1)...
  Vector2 restOffset;               // ...moved by this many logical pixels
  Sprite baseSprite;
  Sprite knobSprite;
  Sprite arrowSprite;
  // Keys of this stick; left at none, the player's own keys serve.
  KeyCode keyUp = KeyCode::None, keyDown = KeyCode::None, keyLeft = KeyCode::None, keyRight = KeyCode::None;

  float Horizontal() const { return value_.x; }
  float Vertical() const { return value_.y; }
  Vector2 value() const { return value_; }
  // A script holds the stick at this value from now on.
  void SetScriptedValue(Vector2 value);
  // Reads the thumb, the keys and the gamepad (the input phase calls it).
  void Refresh();
  // Where the base waits while no thumb holds it, in logical pixels.
  Vector2 RestCenter() const;
  // A player's keys unless a scene gives others (players 1 to 3): up, down,
  // left, right; none for another player.
  static std::array<KeyCode, 4> DefaultKeys(int player);

  bool OnPointerDown(int pointer, Vector2 position) override;
  void OnPointerMove(int pointer, Vector2 position) override;
  void OnPointerUp(int pointer, Vector2 position) override;
  void OnPointerCancel(int pointer) override;
  void DrawGraphic(Renderer& renderer, const RectTransform& rect, Color tint) override;
  void Describe(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::array<KeyCode, 4> Keys() const;
  Vector2 ApplyDeadZone(Vector2 raw) const;

  int pointer_ = 0;
  bool touching_ = false;
  Vector2 center_;  // where the base is, while touched
  Vector2 thumb_;
  Vector2 value_;
  bool scripted_ = false;
  Vector2 scriptedValue_;
  KeyCode lastKey_ = KeyCode::None;
};

// Taps the Button on its object when its key or its player's gamepad button
// goes down (a gamepad's A on the bomb button, say).
class ButtonShortcut : public Component {
  GB_COMPONENT(ButtonShortcut)

  KeyCode key = KeyCode::None;
  int player = 1;
  GamepadButton gamepadButton = GamepadButton::kA;
  bool useGamepad = true;

  void Describe(FieldVisitor& v) override;

 protected:
  void Update() override;
};

}  // namespace gb
