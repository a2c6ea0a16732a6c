#pragma once
// The level manager of a level scene (and of a match scene): it sets the
// level's panels up, toggles the objectives, opens the exit once every ghost
// is gone, and runs the two ends of a level: the win (three stars saved, the
// reward paid, the win animations and buttons) and the loss (the loss panel,
// the penalty when the wallet covers it, the loss buttons). The players and
// the ghosts report their deaths to it; a player reaching the exit wins.

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/animator.h"
#include "platform/ui/graphic.h"

namespace gb {

class Button;

class GameManager : public Component {
  GB_COMPONENT(GameManager)

  // The level manager created last.
  static inline Ref<GameManager> instance;

  std::vector<ObjectRef> player;  // alive while active
  std::vector<ObjectRef> ghost;   // alive while active
  ObjectRef exit;
  ObjectRef panelWin;
  ObjectRef panelLose;
  Ref<Animator> LoseKonecAnimator;  // "LoseKonec": the penalty taken
  ObjectRef panelCeli;              // the objectives
  ObjectRef OKCeli;                 // the objective is done: shown with the exit
  ObjectRef panelStart;
  Ref<Button> startButton;          // the start panel's PLAY
  Ref<Text> CeliText;               // the objectives toggle's caption
  Ref<Image> logoPlayer;            // the player's badge
  Ref<SpriteRenderer> playerSprite;  // what the player shows now
  std::string keyName = "Season1.1.1";
  // A level with an idea of its own says it on the start panel, in English,
  // Russian and Turkish (the map's "title", "titleRu" and "titleTr").
  std::string title, titleRu, titleTr;
  int valueZaKonecMisii = 10;  // coins for a win
  int valueZaLose = 5;         // coins a loss takes
  Ref<Text> valueLoseText;
  ObjectRef penaltyLine;  // the loss panel's penalty: hidden when a loss costs nothing
  Ref<Text> valueText;
  Ref<Text> rewardText;   // the start panel's reward
  Ref<Animator> konecMissiiAnimator;  // "KonecMis"
  Ref<Animator> konecMissiiAnimatorStar1;
  Ref<Animator> konecMissiiAnimatorStar2;
  Ref<Animator> konecMissiiAnimatorStar3;
  ObjectRef win1, win2;    // the win panel's buttons
  ObjectRef lose1, lose2;  // the loss panel's buttons
  bool adwRequests = false;  // an interstitial has loaded in this scene

  // A player's death has ended: with no player left, the loss comes 3 s later.
  void CheckWinState();
  // A ghost's death has ended: with no ghost left, the exit opens 1 s later.
  void CheckWinStateGhost();
  // The win: reached by a player at the exit (or a match's winner), after
  // it has shown panelWin.
  void Final();
  void PokazCeli();
  void ClosePanelStart();
  // The level is decided: its win or its loss card shows.
  bool Decided() const { return Shown(panelWin) || Shown(panelLose); }
  void OpenWinButtons();
  void OpenLoseButton();
  void ShowAdv();

  // The captions of the objectives toggle.
  static std::string ShowCaption();
  static std::string HideCaption();

  void Describe(FieldVisitor& v) override;
  // PokazCeli, ClosePanelStart.
  void Operations(OperationVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override { Logo(); }

 private:
  void ExitSprite();
  void Lose();
  void Logo();
  bool loseUnderWay_ = false;
};


}  // namespace gb
