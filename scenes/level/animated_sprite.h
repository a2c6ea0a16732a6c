#pragma once
// A sprite renderer with a frame animation: the one way a level makes bombs,
// blast pieces, destruction effects and the exit move.

#include <string>

#include "game/player/animated_sprites.h"

namespace gb::level {

struct FrameClip {
  std::string base;  // sprites base + "/0" .. base + "/(frames-1)"
  int frames = 1;
  float secondsPerFrame = 0.25f;
  bool loop = true;
  int sortingOrder = 0;
  bool shown = true;  // the renderer and the animation start enabled
};

// Adds a SpriteRenderer and an AnimatedBomb playing clip to object. The
// renderer starts on frame 0, so the first frame shows from the moment the
// object is there (a blast is seen in the frame it can first kill).
AnimatedBomb* AddAnimatedSprite(GameObject* object, const FrameClip& clip);

}  // namespace gb::level
