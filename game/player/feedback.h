#pragma once
// What makes a blast and a death land: the screen shakes with a blast, the
// more the nearer it is to the player; a blast's first frames light up its
// cell; a broken block throws chips; a player's death flashes the screen and
// holds the game still for a moment. Nothing of it changes the play: the
// chips and the shake draw from numbers of their own and touch no body, and
// the hold stops only the clock the game already stops behind a panel. The
// "reduceMotion" setting (1) turns the shake and the flash of the screen off.
// A death and a blast within three cells of the player buzz the phone (or
// rumble the pads) unless the "vibration" setting is 0.

#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"

namespace gb {

class Feedback : public Component {
  GB_COMPONENT(Feedback)

  // The level's feedback, set at its creation.
  static inline Ref<Feedback> Instance;

  Ref<Camera2D> camera;  // the level's camera unless a scene gives another
  ObjectRef player;      // its nearness to a blast sets how hard the screen shakes
  Ref<Image> flash;      // over the whole screen, clear at rest
  Sprite glow;           // the light of a blast's first frames
  float maxShake = 9.0f;  // logical pixels the screen moves at most
  float holdSeconds = 0.12f;  // the still moment of a death, of the frame's own time

  // A blast at a cell; a block broken at a cell, with its chips' look.
  void Blast(Vector2 at);
  void BlockBroken(Vector2 at, const Sprite& chip);
  // A player is hit.
  void PlayerDown(Vector2 at);
  // Whether a death holds the game still now.
  static bool Holding();
  static bool ReduceMotion();
  static bool Vibration();

  void Describe(FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  float Next();  // 0 .. 1, from the numbers of its own
  float trauma_ = 0.0f;
  float flashAlpha_ = 0.0f;
  double holdUntil_ = -1.0;
  uint32_t noise_ = 0x2545f491u;
};

// Fades a sprite of its object from one opacity and size to another, then
// removes the object.
class Fade : public Component {
  GB_COMPONENT(Fade)

  float seconds = 0.15f;
  float fromAlpha = 1.0f, toAlpha = 0.0f;
  float fromScale = 1.0f, toScale = 1.0f;
  Vector2 velocity;     // cells a second
  float gravity = 0.0f;  // cells a second, each second, downwards
  float spin = 0.0f;     // degrees a second

  void Describe(FieldVisitor& v) override;

 protected:
  void Update() override;

 private:
  float age_ = 0.0f;
};

}  // namespace gb

namespace gb {

// A number that counts up to where it ends, as the win card's coins do once
// the reward is paid: the label shows from (what it showed when it came on)
// to the wallet's balance over seconds, after a delay.
// A label that counts up (or down) from what it showed to the wallet's
// balance, read every frame.
class CountUp : public Component {
  GB_COMPONENT(CountUp)

  Ref<Text> label;
  float delay = 0.6f;    // seconds before it counts: the stars land first
  float seconds = 0.9f;  // seconds the count takes

  void Describe(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  int from_ = 0;
  float age_ = 0.0f;
  bool counting_ = false;
};

}  // namespace gb
