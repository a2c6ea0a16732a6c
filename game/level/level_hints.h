#pragma once
// The first level's hints: on a player's first visit to the first story
// level, one short line at a time says what to do next, for the device in
// use: how to walk, how to drop a bomb, to blow up every ghost, to reach the
// exit. Each line goes once it is done; once the level is won with them the
// store remembers it (the int "levelHintsDone") and they never come again.

#include "game/foundation/language.h"
#include "game/player/bomb_controller.h"
#include "platform/ui/animator.h"
#include "platform/ui/graphic.h"

namespace gb {

class LevelHints : public Component {
  GB_COMPONENT(LevelHints)

  enum class Step { kWalk, kBomb, kGhosts, kExit, kDone };

  ObjectRef player;
  Ref<BombController> bombs;
  ObjectRef card;  // shown while a hint is
  Ref<Text> text;
  Ref<Animator> pulse;  // trigger "Next" as a new hint comes

  Step step() const { return step_; }
  // Whether this store still wants the hints (the level not yet won with them).
  static bool Wanted();

  void Describe(FieldVisitor& v) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Show(const std::string& line);
  Step step_ = Step::kWalk;
  Vector2 from_;
  std::string shown_;
};

}  // namespace gb
