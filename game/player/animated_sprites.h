#pragma once
// Frame animation of characters, bombs and blasts: the sprite of a sprite
// renderer switched by a repeating timer on game time. A renderer shows its
// still sprite while idle, its frames otherwise; frames repeat when looping,
// and a clip that does not loop stays on its last frame.

#include <array>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"

namespace gb {

struct SpriteSet {
  Sprite idle;
  std::vector<Sprite> animation;
};

// The character set (1..53) a skin index shows, or 0 for an index outside 1..53.
int SkinSet(int skinIndex);

// What both animations share: the sprite renderer of their own object, shown
// while enabled and hidden while disabled, and a frame counter stepped by a
// repeating timer that keeps running while hidden.
class FrameAnimation : public Component {
 public:
  // A renderer that shows what this animation shows while it is enabled (not
  // drawn itself): one place to read what a character shows now, whichever of
  // its animations is on (a player's badge copies it).
  Ref<SpriteRenderer> mirror;

  SpriteRenderer* spriteRenderer() const { return spriteRenderer_.get(); }
  int animationFrame() const { return animationFrame_; }

 protected:
  void Awake() override { spriteRenderer_ = GetComponent<SpriteRenderer>(); }
  void OnEnable() override {
    Show(true);
    Reflect();
  }
  void Reflect() {
    SpriteRenderer* own = spriteRenderer_.get();
    SpriteRenderer* copy = mirror.get();
    if (own && copy && isActiveAndEnabled()) copy->sprite = own->sprite;
  }
  void OnDisable() override { Show(false); }
  // One step: the counter goes first, so the first step shows frame 1.
  void Step(bool loop, bool idle, const Sprite& still, const std::vector<Sprite>& frames);
  void Show(bool shown) {
    if (SpriteRenderer* r = spriteRenderer_.get()) r->SetEnabled(shown);
  }

  Ref<SpriteRenderer> spriteRenderer_;
  int animationFrame_ = 0;
};

// A character's animation for one facing (or its death), carrying the sets of
// all 53 characters; the skin index picks one.
class AnimatedSpriteRenderer : public FrameAnimation {
  GB_COMPONENT(AnimatedSpriteRenderer)

  static constexpr int kSets = 53;
  std::array<SpriteSet, kSets> sets;  // set N is sets[N - 1]: idleN and animationN
  float animationTime = 0.25f;        // seconds per frame step
  bool loop = true;
  bool idle = true;                   // written by the movement components
  int player1 = 1;                    // 1..4: the player whose saved skin to take; 5..9: a fixed skin
  int keyPers = 1;                    // the skin index, 1..53

  // A match shared with players elsewhere (picksShared): each player wears
  // the character their own game chose, or, with none chosen, the scene's
  // own for that player (never this device's saves, which the others do not
  // have). Read as a player wakes.
  static inline bool picksShared = false;
  static inline std::array<int, 4> sharedPicks{};

  const Sprite& idleSprite() const { return idleSprite_; }

  void Describe(FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void NextFrame() { Step(loop, idle, idleSprite_, animationSprites_); }
  Sprite idleSprite_;
  std::vector<Sprite> animationSprites_;
};

// A character's four facings (up, down, left, right): shows the chosen one,
// or none, and hides the rest; at a death the death animation shows instead.
using Facings = std::array<const Ref<AnimatedSpriteRenderer>*, 4>;
void ShowFacing(const Facings& facings, const Ref<AnimatedSpriteRenderer>& chosen);
void ShowDeath(const Facings& facings, const Ref<AnimatedSpriteRenderer>& death);

// One fixed set of sprites: a blast piece, a bomb.
class AnimatedBomb : public FrameAnimation {
  GB_COMPONENT(AnimatedBomb)

  float animationTimeBomb = 0.25f;
  Sprite idleSpriteBomb;
  std::vector<Sprite> animationSpritesBomb;
  bool loopBomb = true;
  bool idleBomb = true;

  void Describe(FieldVisitor& v) override;

 protected:
  void Start() override;

 private:
  void NextFrame() { Step(loopBomb, idleBomb, idleSpriteBomb, animationSpritesBomb); }
};

}  // namespace gb
