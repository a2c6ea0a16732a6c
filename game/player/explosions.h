#pragma once
// A blast segment, its three looks (the centre, a piece of a line that goes
// on, the last piece of a line), and the small components around bombs.

#include "game/player/animated_sprites.h"
#include "platform/core/engine.h"

namespace gb {

class Explosions : public Component {
  GB_COMPONENT(Explosions)

  Ref<AnimatedBomb> start;
  Ref<AnimatedBomb> middle;
  Ref<AnimatedBomb> end;

  // Enables start, middle and end (in that order) when each is renderer, disables it otherwise.
  void SetActiveRenderer(const Ref<AnimatedBomb>& renderer);
  // Turns the segment along the line: right 0, up 90, left 180, down -90 degrees.
  void SetDirection(Vector2 direction);
  void DestroyAfter(float seconds);

  void Describe(FieldVisitor& v) override;
};

// Makes the bomb controller of protivnic (a bombing ghost) drop a bomb
// whenever it may.
class SceletonBomb : public Component {
  GB_COMPONENT(SceletonBomb)

  ObjectRef protivnic;

  void Describe(FieldVisitor& v) override { v.Field("protivnic", protivnic); }

 protected:
  void Update() override;
};

// A marker without fields or behaviour.
class Check : public Component {
  GB_COMPONENT(Check)
};

}  // namespace gb
