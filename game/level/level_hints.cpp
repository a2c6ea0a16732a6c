/*
 * Walks the player through a fixed chain of steps, with one line of text for each, until the level
 * is won. Update looks at the player's position, the bomb count, the ghosts and the manager's
 * panels, moves step_ forward and hands the line for that step to Show. Start has to run first,
 * because walking is measured from the position it records. A win writes the preference that
 * Wanted reads.
 */
#include "game/level/level_hints.h"

#include "game/foundation/pref_keys.h"
#include "game/level/game_manager.h"
#include "platform/prefs/preference_store.h"

namespace gb {
namespace {

constexpr Captions kWalkTouch{"Drag a finger on the left to walk", "Веди пальцем слева, чтобы идти",
                              "Yürümek için solda parmağını kaydır"};
constexpr Captions kWalkKeys{"Walk with W A S D", "Иди клавишами W A S D", "W A S D ile yürü"};
constexpr Captions kWalkPad{"Walk with the left stick", "Иди левым стиком", "Sol çubukla yürü"};
constexpr Captions kBombTouch{"Tap the red button: a bomb. Then run!", "Нажми красную кнопку: бомба. И беги!",
                              "Kırmızı düğmeye dokun: bomba. Sonra kaç!"};
constexpr Captions kBombKeys{"Space drops a bomb. Then run!", "Пробел ставит бомбу. И беги!", "Boşluk bomba bırakır. Sonra kaç!"};
constexpr Captions kBombPad{"A drops a bomb. Then run!", "Кнопка A ставит бомбу. И беги!", "A bomba bırakır. Sonra kaç!"};
constexpr Captions kGhosts{"Blow up every ghost", "Взорви всех призраков", "Tüm hayaletleri patlat"};
constexpr Captions kExit{"The exit is open: reach it!", "Выход открыт: доберись до него!", "Çıkış açık: ona ulaş!"};

bool AnyActive(const std::vector<ObjectRef>& objects) {
  for (const ObjectRef& o : objects) {
    if (o && o->activeSelf()) return true;
  }
  return false;
}

}  // namespace

bool LevelHints::Wanted() { return PlayerPrefs::GetInt(prefs::kLevelHintsDone) != 1; }

void LevelHints::Start() {
  if (const GameObject* p = player.get()) from_ = p->transform.position().xy();
  SetShown(card, false);
}

void LevelHints::Update() {
  const GameManager* manager = GameManager::instance.get();
  if (!manager || step_ == Step::kDone) return;
  // Nothing while the level waits behind its start panel, or has ended.
  if (Shown(manager->panelStart) || Shown(manager->panelLose)) {
    SetShown(card, false);
    return;
  }
  const GameObject* p = player.get();
  // Measured straight from the starting point, not along the path: a walk out and back counts for
  // nothing, while standing (1.2, 1.0) away gives about 1.56 and passes. The checks run in
  // sequence, so one frame can pass several steps.
  if (step_ == Step::kWalk && p && (p->transform.position().xy() - from_).magnitude() > 1.5f) step_ = Step::kBomb;
  if (step_ == Step::kBomb && bombs && bombs->bombsRemaining() < bombs->bombAmount) step_ = Step::kGhosts;
  // Compares steps in enum order, so walking and bombs are skipped once no ghost is active. An
  // empty list also counts as none left.
  if (step_ <= Step::kGhosts && !AnyActive(manager->ghost)) step_ = Step::kExit;
  // A win ends the hints from whatever step was reached.
  if (Shown(manager->panelWin)) {
    // Won with the hints: they have done their work.
    step_ = Step::kDone;
    PlayerPrefs::SetInt(prefs::kLevelHintsDone, 1);
    SetShown(card, false);
    return;
  }
  switch (step_) {
    case Step::kWalk: Show(Pick(ByDevice(kWalkTouch, kWalkKeys, kWalkPad))); break;
    case Step::kBomb: Show(Pick(ByDevice(kBombTouch, kBombKeys, kBombPad))); break;
    case Step::kGhosts: Show(Pick(kGhosts)); break;
    default: Show(Pick(kExit)); break;
  }
}

void LevelHints::Show(const std::string& line) {
  SetShown(card, true);
  // Update calls this each frame, so the text and the trigger wait for a change of words. Changing
  // device mid-step therefore counts as a new hint.
  if (line == shown_) return;
  shown_ = line;
  if (Text* t = text.get()) t->SetText(line);
  if (Animator* a = pulse.get()) a->SetTrigger("Next");
}

void LevelHints::Describe(FieldVisitor& v) {
  v.Field("player", player);
  v.Field("bombs", bombs);
  v.Field("card", card);
  v.Field("text", text);
  v.Field("pulse", pulse);
  v.Computed("step", [this] { return static_cast<int>(step_); });
}

}  // namespace gb
