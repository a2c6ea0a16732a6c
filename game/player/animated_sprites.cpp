/*
 * Turns a skin index into a character's sprites and steps animations on a repeating timer. Awake
 * settles the skin index, Start looks up its set and starts the timer, and each tick runs Step,
 * which advances the counter and updates the renderer and its mirror. ShowFacing and ShowDeath
 * choose which of a character's animations is enabled.
 */
#include "game/player/animated_sprites.h"

#include "game/foundation/pref_keys.h"
#include "platform/prefs/preference_store.h"

namespace gb {
namespace {

// Skin index -> character set. Every set belongs to exactly one skin.
constexpr int kSkinToSet[54] = {0,
                                44, 13, 18, 29, 32, 19, 20, 42, 12, 17,  // 1..10
                                24, 14, 25, 16, 21, 23, 31, 30, 15, 22,  // 11..20
                                26, 9,  28, 3,  27, 2,  11, 7,  8,  4,   // 21..30
                                5,  6,  39, 40, 41, 43, 34, 35, 36, 38,  // 31..40
                                37, 10, 1,  33, 45, 46, 47, 48, 49, 50,  // 41..50
                                51, 52, 53};

// The fixed skins of player1 5..9.
int FixedSkin(int player1) {
  switch (player1) {
    case 5: return 31;
    case 6: return 27;
    case 7: return 32;
    case 8: return 42;
    case 9: return 44;
    // Awake takes 0 as no fixed skin and leaves keyPers as it was set.
    default: return 0;
  }
}

}  // namespace

// The range is tested before the table is read, and callers take 0 as no set. Skin 1, for example,
// gives set 44, which lies at sets[43].
int SkinSet(int skinIndex) { return skinIndex >= 1 && skinIndex <= 53 ? kSkinToSet[skinIndex] : 0; }

void FrameAnimation::Step(bool loop, bool idle, const Sprite& still, const std::vector<Sprite>& frames) {
  // Counts while idle too, so frames shown after an idle spell start from wherever the counter has
  // got to. Four looping frames run 1, 2, 3, 0.
  ++animationFrame_;
  const int count = static_cast<int>(frames.size());
  // With an empty looping list the counter returns to 0 and the range test below fails, so no
  // frame is read.
  if (loop && animationFrame_ >= count) animationFrame_ = 0;
  SpriteRenderer* renderer = spriteRenderer_.get();
  if (!renderer) return;
  if (idle) {
    renderer->sprite = still;
  } else if (animationFrame_ >= 0 && animationFrame_ < count) {
    renderer->sprite = frames[static_cast<size_t>(animationFrame_)];
  }
  Reflect();
  // A clip that does not loop stays on its last frame; its counter keeps growing.
}

// ---- AnimatedSpriteRenderer ------------------------------------------------------------

void AnimatedSpriteRenderer::Awake() {
  if (player1 >= 1 && player1 <= 4 && picksShared) {
    // A shared pick outside 1..53 leaves the scene's keyPers in place; the saved skin is not
    // consulted in this branch.
    if (const int pick = sharedPicks[static_cast<size_t>(player1 - 1)]; SkinSet(pick)) keyPers = pick;
  } else if (player1 >= 1 && player1 <= 4) {
    const std::string key = prefs::KeysPers(player1);
    if (PlayerPrefs::HasKey(key)) keyPers = PlayerPrefs::GetInt(key);
  } else if (const int fixed = FixedSkin(player1)) {
    keyPers = fixed;
  }
  // Finds the sprite renderer; without this call Start and Step would have nothing to draw on.
  FrameAnimation::Awake();
}

void AnimatedSpriteRenderer::Start() {
  // For an index without a set, the idle sprite and frames already held in the private fields stay
  // in use.
  if (const int set = SkinSet(keyPers)) {
    idleSprite_ = sets[static_cast<size_t>(set - 1)].idle;
    animationSprites_ = sets[static_cast<size_t>(set - 1)].animation;
  }
  InvokeRepeating(&AnimatedSpriteRenderer::NextFrame, animationTime, animationTime);
  // Shows the still sprite right away rather than leaving the old one up until the first tick.
  if (SpriteRenderer* r = spriteRenderer_.get()) r->sprite = idleSprite_;
  Reflect();
}

void AnimatedSpriteRenderer::Describe(FieldVisitor& v) {
  v.Field("spriteRenderer", spriteRenderer_, FieldFlags::kPrivate);
  for (int n = 1; n <= kSets; ++n) {
    SpriteSet& set = sets[static_cast<size_t>(n - 1)];
    // The built name is a temporary that lives only until this call ends, so its pointer must not
    // be kept.
    v.Field(("idle" + std::to_string(n)).c_str(), set.idle);
    v.Field(("animation" + std::to_string(n)).c_str(), set.animation);
  }
  v.Field("idleSprite", idleSprite_, FieldFlags::kPrivate);
  v.Field("animationSprites", animationSprites_, FieldFlags::kPrivate);
  v.Field("animationTime", animationTime);
  v.Field("animationFrame", animationFrame_, FieldFlags::kPrivate);
  v.Field("loop", loop);
  v.Field("idle", idle);
  v.Field("player1", player1);
  v.Field("keyPers", keyPers);
}

// ---- AnimatedBomb ------------------------------------------------------------------------

void AnimatedBomb::Start() {
  // Unlike the character's Start, this writes no sprite: the renderer keeps the one it has until
  // the first tick.
  InvokeRepeating(&AnimatedBomb::NextFrame, animationTimeBomb, animationTimeBomb);
}

void AnimatedBomb::Describe(FieldVisitor& v) {
  v.Field("spriteRenderer", spriteRenderer_, FieldFlags::kPrivate);
  v.Field("animationTimeBomb", animationTimeBomb);
  v.Field("animationFrame", animationFrame_, FieldFlags::kPrivate);
  v.Field("idleSpriteBomb", idleSpriteBomb);
  v.Field("animationSpritesBomb", animationSpritesBomb);
  v.Field("loopBomb", loopBomb);
  v.Field("idleBomb", idleBomb);
}

void ShowFacing(const Facings& facings, const Ref<AnimatedSpriteRenderer>& chosen) {
  for (const Ref<AnimatedSpriteRenderer>* r : facings) {
    // Unset facings are skipped, so a null choice matches none of the others and hides them all.
    if (AnimatedSpriteRenderer* renderer = r->get()) renderer->SetEnabled(*r == chosen);
  }
}

void ShowDeath(const Facings& facings, const Ref<AnimatedSpriteRenderer>& death) {
  // Hiding comes first, so a death animation that is also one of the facings still ends up
  // enabled.
  ShowFacing(facings, nullptr);
  if (AnimatedSpriteRenderer* renderer = death.get()) renderer->SetEnabled(true);
}

}  // namespace gb
