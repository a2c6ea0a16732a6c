#pragma once
// The pause of a level's start panel (and of the card after the game was out
// of sight): while the panel shows, the game stands still and the level music
// is silent; once it is closed, they go on at the
// saved volume. It writes both every frame, but leaves them to the exit panel
// while that one is open, so the exit panel's pause holds.

#include "platform/core/engine.h"

namespace gb {

class PauseStart : public Component {
  GB_COMPONENT(PauseStart)

  ObjectRef panelStart;

  void Describe(FieldVisitor& v) override { v.Field("panelStart", panelStart); }

 protected:
  void Update() override;
};

}  // namespace gb
