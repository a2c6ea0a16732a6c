#include "game/level/resume_card.h"

#include "game/level/game_manager.h"
#include "game/level/menu_exit.h"
#include "game/player/player_inputs.h"
#include "platform/core/screen.h"
#include "platform/core/singleton.h"

namespace gb {
namespace {

constexpr Captions kTapTouch{"Tap to go on", "Коснитесь, чтобы продолжить", "Devam etmek için dokun"};
constexpr Captions kTapKeys{"Press Enter to go on", "Нажмите Enter, чтобы продолжить", "Devam etmek için Enter'a bas"};
constexpr Captions kTapPad{"Press A to go on", "Нажмите A, чтобы продолжить", "Devam etmek için A'ya bas"};

// A level is in play unless one of its panels already holds it.
bool InPlay() {
  const GameManager* manager = GameManager::instance.get();
  const MenuExit* menu = MenuExit::instance.get();
  if (manager && (Shown(manager->panelStart) || manager->Decided())) return false;
  return !(menu && (Shown(menu->panelExit) || menu->leaving()));
}

}  // namespace

bool ResumeCard::Showing() {
  const ResumeCard* resume = instance.get();
  return resume && Shown(resume->card);
}

void ResumeCard::Awake() {
  RegisterNewest(instance, this);
  seen_ = Screen::comebacks();
}

void ResumeCard::Update() {
  if (Screen::comebacks() == seen_) return;
  seen_ = Screen::comebacks();
  // A shared match goes on; the frames missed come from the relay.
  if (!InPlay() || Showing() || PlayerInputs::SharedMatch()) return;
  if (Text* t = hint.get()) t->SetText(Pick(ByDevice(kTapTouch, kTapKeys, kTapPad)));
  SetShown(card, true);
  Time::SetTimeScale(0.0f);  // at once, whatever else runs this frame
}

void ResumeCard::GoOn() { SetShown(card, false); }

void ResumeCard::Describe(FieldVisitor& v) {
  v.Field("card", card);
  v.Field("hint", hint);
  v.Computed("comebacks", [this] { return static_cast<int>(seen_); });
}

}  // namespace gb
