#pragma once
// The level manager of a level scene. The level flow (objectives, the exit,
// the win, the loss, rewards) fills in Final, CheckWinState and
// CheckWinStateGhost; the player and the bombs already reach it through
// instance for what they need: the start and win panels, and the reports.

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/singleton.h"

namespace gb {

class GameManager : public Component {
  GB_COMPONENT(GameManager)

  // The level manager created last.
  static inline Ref<GameManager> instance;

  std::vector<ObjectRef> player;
  std::vector<ObjectRef> ghost;
  ObjectRef exit;
  ObjectRef panelWin;
  ObjectRef panelLose;
  ObjectRef panelStart;
  std::string keyName = "Season1.1.1";
  int valueZaKonecMisii = 10;
  int valueZaLose = 5;

  // The win: reached by a player at the exit, after it has shown panelWin.
  void Final() {}
  // A player's death has ended: the loss comes when no player is left.
  void CheckWinState() {}
  // A ghost's death has ended: the exit opens when no ghost is left.
  void CheckWinStateGhost() {}

  void Describe(FieldVisitor& v) override {
    v.Field("player", player);
    v.Field("ghost", ghost);
    v.Field("exit", exit);
    v.Field("panelWin", panelWin);
    v.Field("panelLose", panelLose);
    v.Field("panelStart", panelStart);
    v.Field("keyName", keyName);
    v.Field("valueZaKonecMisii", valueZaKonecMisii, FieldRange{0, 100000});
    v.Field("valueZaLose", valueZaLose, FieldRange{0, 100000});
  }

 protected:
  void Awake() override { RegisterNewest(instance, this); }
};

// Whether a panel a level has is on screen; a missing one is not.
inline bool Shown(const ObjectRef& panel) { return panel && panel->activeInHierarchy(); }

}  // namespace gb
