/*
 * Gives an object a renderer and a frame animation set up from one clip, both switched on or off
 * together by its shown flag.
 */
#include "scenes/level/animated_sprite.h"

namespace gb::level {

AnimatedBomb* AddAnimatedSprite(GameObject* object, const FrameClip& clip) {
  auto* renderer = object->AddComponent<SpriteRenderer>();
  renderer->sortingOrder = clip.sortingOrder;
  renderer->SetEnabled(clip.shown);
  auto* animation = object->AddComponent<AnimatedBomb>();
  animation->idleSpriteBomb = Sprite::Named(clip.base + "/0");
  // With 3 frames this adds "/0", "/1" and "/2", so frame 0 serves as both the idle sprite and the
  // first step.
  for (int f = 0; f < clip.frames; ++f) {
    animation->animationSpritesBomb.push_back(Sprite::Named(clip.base + "/" + std::to_string(f)));
  }
  animation->loopBomb = clip.loop;
  animation->idleBomb = false;
  animation->animationTimeBomb = clip.secondsPerFrame;
  animation->SetEnabled(clip.shown);
  renderer->sprite = animation->idleSpriteBomb;
  return animation;
}

}  // namespace gb::level
