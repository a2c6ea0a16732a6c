#include "game/level/game_manager.h"

#include "game/economy/ad_scripts.h"
#include "game/foundation/language.h"
#include "game/foundation/sound_players.h"
#include "game/level/game.h"
#include "game/multiplayer/player_badges.h"
#include "game/player/player_inputs.h"
#include "platform/core/singleton.h"
#include "platform/prefs/preference_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace gb {
namespace {

constexpr Captions kShowObjectives{"OBJECTIVES", "ЦЕЛИ", "HEDEFLER"};
constexpr Captions kHideObjectives{"HIDE OBJECTIVES", "СКРЫТЬ ЦЕЛИ", "HEDEFLERI GIZLE"};

int ActiveCount(const std::vector<ObjectRef>& objects) {
  int active = 0;
  for (const ObjectRef& o : objects) active += o && o->activeSelf();
  return active;
}

void Trigger(const Ref<Animator>& animator, const char* trigger) {
  if (Animator* a = animator.get()) a->SetTrigger(trigger);
}

void SetText(const Ref<Text>& label, const std::string& text) {
  if (Text* t = label.get()) t->SetText(text);
}

}  // namespace

std::string GameManager::ShowCaption() { return Pick(kShowObjectives); }
std::string GameManager::HideCaption() { return Pick(kHideObjectives); }

void GameManager::Awake() { RegisterNewest(instance, this); }

void GameManager::Start() {
  SetShown(exit, false);
  SetShown(panelWin, false);
  SetShown(panelCeli, true);
  for (const ObjectRef* o : {&OKCeli, &panelLose, &win1, &win2, &lose1, &lose2}) SetShown(*o, false);
  SetText(valueText, "+" + std::to_string(valueZaKonecMisii));
  SetText(valueLoseText, "-" + std::to_string(valueZaLose));
  SetText(rewardText, "+" + std::to_string(valueZaKonecMisii));
  // A loss that costs nothing (a match's) says nothing of a penalty.
  if (valueZaLose == 0) SetShown(penaltyLine, false);
  SetText(CeliText, HideCaption());
  // A level without a ghost to hunt opens its exit as a cleared one would, so
  // it can be won. A match has no exit: its goal is met only by a win.
  if (exit && ActiveCount(ghost) == 0) CheckWinStateGhost();
}

void GameManager::CheckWinState() {
  if (ActiveCount(player) == 0) Invoke(&GameManager::Lose, 3.0f);
}

void GameManager::CheckWinStateGhost() {
  if (ActiveCount(ghost) == 0) Invoke(&GameManager::ExitSprite, 1.0f);
}

void GameManager::ExitSprite() {
  SetShown(exit, true);
  SetShown(OKCeli, true);
  Play<SoundExitOpen>();
}

void GameManager::Final() {
  PlayerPrefs::SetInt(keyName, 3);
  if (Game* wallet = Game::Instance.get()) wallet->KonecMissii(valueZaKonecMisii);
  Play<SounFinal>();
  Trigger(konecMissiiAnimator, "KonecMis");
  Trigger(konecMissiiAnimatorStar1, "KonecMisStar1");
  Trigger(konecMissiiAnimatorStar2, "KonecMisStar2");
  Trigger(konecMissiiAnimatorStar3, "KonecMisStar3");
  Invoke(&GameManager::ShowAdv, 3.5f);
  Invoke(&GameManager::OpenWinButtons, 4.0f);
}

void GameManager::Lose() {
  if (Shown(panelWin)) return;  // a level that has been won cannot be lost any more
  // Two players dying in one frame, or a death reported after the loss began,
  // start a second timer; the level is lost once.
  if (loseUnderWay_) return;
  loseUnderWay_ = true;
  SetShown(panelLose, true);
  Play<SoundLose>();
  Game* wallet = Game::Instance.get();
  if (wallet && wallet->Coins >= valueZaLose) {
    wallet->KonecLose(valueZaLose);
    Trigger(LoseKonecAnimator, "LoseKonec");
  }
  Invoke(&GameManager::ShowAdv, 2.0f);
  Invoke(&GameManager::OpenLoseButton, 2.5f);
}

void GameManager::PokazCeli() {
  const bool shown = Shown(panelCeli);
  SetShown(panelCeli, !shown);
  Play<VguhSound>();
  SetText(CeliText, shown ? ShowCaption() : HideCaption());
}

void GameManager::ClosePanelStart() { SetShown(panelStart, false); }

namespace {

// The end card's two buttons. In a match shared with players elsewhere the
// first (AGAIN) would begin a match on this device alone: the second shows
// by itself, in the middle.
void ShowEndButtons(const ObjectRef& again, const ObjectRef& other) {
  const bool shared = PlayerInputs::SharedMatch();
  SetShown(again, !shared);
  SetShown(other, true);
  if (shared) PlaceAcross(other, 0.0f);
}

}  // namespace

void GameManager::OpenWinButtons() { ShowEndButtons(win1, win2); }

void GameManager::OpenLoseButton() { ShowEndButtons(lose1, lose2); }

void GameManager::ShowAdv() {
  if (!adwRequests) return;
  if (InterstitialAdScript* ads = InterstitialAdScript::instance.get()) ads->ShowInterstitial();
}

void GameManager::Logo() { CopyBadge(logoPlayer, playerSprite); }

void GameManager::Operations(OperationVisitor& v) {
  v.Operation("PokazCeli", [this] { PokazCeli(); });
  v.Operation("ClosePanelStart", [this] { ClosePanelStart(); });
}

void GameManager::Describe(FieldVisitor& v) {
  v.Field("player", player);
  v.Field("ghost", ghost);
  v.Field("exit", exit);
  v.Field("panelWin", panelWin);
  v.Field("panelLose", panelLose);
  v.Field("LoseKonecAnimator", LoseKonecAnimator);
  v.Field("panelCeli", panelCeli);
  v.Field("OKCeli", OKCeli);
  v.Field("panelStart", panelStart);
  v.Field("startButton", startButton);
  v.Field("CeliText", CeliText);
  v.Field("logoPlayer", logoPlayer);
  v.Field("playerSprite", playerSprite);
  v.Field("keyName", keyName);
  v.Field("title", title);
  v.Field("titleRu", titleRu);
  v.Field("titleTr", titleTr);
  v.Field("valueZaKonecMisii", valueZaKonecMisii, FieldRange{0, 100000});
  v.Field("valueZaLose", valueZaLose, FieldRange{0, 100000});
  v.Field("valueLoseText", valueLoseText);
  v.Field("penaltyLine", penaltyLine);
  v.Field("valueText", valueText);
  v.Field("rewardText", rewardText);
  v.Field("konecMissiiAnimator", konecMissiiAnimator);
  v.Field("konecMissiiAnimatorStar1", konecMissiiAnimatorStar1);
  v.Field("konecMissiiAnimatorStar2", konecMissiiAnimatorStar2);
  v.Field("konecMissiiAnimatorStar3", konecMissiiAnimatorStar3);
  v.Field("win1", win1);
  v.Field("win2", win2);
  v.Field("lose1", lose1);
  v.Field("lose2", lose2);
  v.Field("adwRequests", adwRequests);
  v.Field("loseUnderWay", loseUnderWay_, FieldFlags::kPrivate);
}

}  // namespace gb
