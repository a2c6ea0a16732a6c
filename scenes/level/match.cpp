// A match: the referee that finds the last one standing and keeps the
// tally, and the control help of players 2 and 3.

#include <functional>

#include "game/bot/bot.h"
#include "game/foundation/language.h"
#include "game/foundation/pref_keys.h"
#include "platform/prefs/preference_store.h"
#include "game/level/game_manager.h"
#include "game/multiplayer/competition.h"
#include "game/multiplayer/player_badges.h"
#include "scenes/common.h"
#include "scenes/level/build_context.h"

namespace gb::level {
namespace {

constexpr Captions kHelpTouch{"Touch: your stick and bomb button", "Экран: твой стик и кнопка бомбы",
                              "Ekran: çubuğun ve bomba düğmen"};
constexpr Captions kHelpKeys{"Keys:", "Клавиши:", "Tuşlar:"};
constexpr Captions kHelpPad{"Gamepad: press a button to join", "Геймпад: нажми кнопку, чтобы войти",
                            "Oyun kolu: katılmak için bir düğmeye bas"};

// Player 2's and player 3's control help: a panel that says where the touch
// controls are, which keys drive them, and how a gamepad joins.
ObjectRef HelpPanel(GameObject* canvas, int player, Vector2 anchor, Vector2 at, Vector2 pivot) {
  GameObject* panel = ui::MakePinned(canvas, "Help" + std::to_string(player), anchor, at, {360, 150}, pivot);
  ui::MakePanel(panel, true);
  NumberBadge(ui::MakePinned(panel, "Badge", {0, 0}, {14, 14}, {40, 40}, {0, 0}), player);
  const ui::Cells lines = ui::Column({0, 0}, {64, 12}, {282, 40}, 4, {0, 0});
  Text* touch = ui::MakeLabel(ui::MakeCell(panel, "Touch", lines, 0), kHelpTouch, 16);
  GameObject* keysLine = ui::MakeCell(panel, "Keys", lines, 1);
  Text* keys = ui::MakeLabel(ui::MakePinned(keysLine, "Caption", {0, 0.5f}, {0, 0}, {90, 40}, {0, 0.5f}), kHelpKeys, 18);
  Text* which = ui::MakeLabel(ui::MakePinned(keysLine, "Which", {0, 0.5f}, {92, 0}, {190, 40}, {0, 0.5f}),
                              PlayerKeys(player), 20, ui::kGold, true);
  Text* pad = ui::MakeLabel(ui::MakeCell(panel, "Gamepad", lines, 2), kHelpPad, 16);
  for (Text* t : {touch, keys, which, pad}) t->horizontal = Text::Align::kStart;
  // The long lines take two lines rather than shrinking out of reading.
  touch->wrap = pad->wrap = true;
  return panel;
}

// A toggle with the help's caption; returns its caption label.
Text* HelpToggle(GameObject* canvas, int player, Vector2 anchor, Vector2 at, std::function<void()> onClick) {
  return CornerToggle(canvas, "HelpButton" + std::to_string(player), anchor, at, {158, 56}, Player3Podmoga::ShowCaption(),
                      std::move(onClick));
}

template <class M>
void Referee(LevelBuild& build) {
  GameManager* manager = build.manager;
  auto* match = Engine::Current().CreateObject(M::kTypeName)->template AddComponent<M>();
  for (int k = 1; k <= M::kPlayers; ++k) {
    const size_t i = static_cast<size_t>(k - 1);
    if (i < manager->player.size()) match->players[i] = manager->player[i];
    // The arena's own counters: "P1" + its level key, and so on.
    match->keyNames[i] = "P" + std::to_string(k) + manager->keyName;
    if (i < build.startTally.size()) match->scorePlText[i] = build.startTally[i];
    if (i < build.winTally.size()) match->scorePlayerText[i] = build.winTally[i];
  }
  match->playerWin = build.winner;
  match->buttonClearScore = build.clearScore;
  match->rewardLine = build.rewardLine;
  for (int k = 2; k <= M::kPlayers; ++k) {
    match->computerPlayed[static_cast<size_t>(k - 1)] = PlayerPrefs::GetInt(prefs::BotPlayer(k)) == 1;
  }
  if (GameObject* clear = build.clearScore.get()) {
    const Ref<M> referee(match);
    clear->GetComponent<Button>()->AddListener([referee] {
      if (M* m = referee.get()) m->DeliteScore();
    });
  }
}

}  // namespace

void BuildMatch(LevelBuild& build) {
  if (!build.map.match) return;
  // Players 2 and 3 may be the computer's, through their own stick and button.
  for (size_t i = 1; i < build.manager->player.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    if (PlayerPrefs::GetInt(prefs::BotPlayer(number)) != 1) continue;
    if (Bot* bot = Bot::AttachTo(build.manager->player[i].get())) {
      bot->rival = true;
      bot->pressOn = false;
    }
  }
  if (build.map.PlayerCount() < 3) {
    Referee<Competition>(build);
  } else {
    Referee<Competition3>(build);
  }
}

void BuildMatchHelp(LevelBuild& build) {
  if (!build.map.match || build.map.PlayerCount() < 3) return;
  // Player 2's help in the right-hand gutter, player 3's above its strip.
  GameObject* keeper = Engine::Current().FindByPath("Badges");
  auto* help = keeper ? keeper->GetComponent<Player3Podmoga>() : nullptr;
  if (!help) return;
  const Ref<Player3Podmoga> owner(help);
  help->panelSteerling = HelpPanel(build.canvas, 2, {1, 0}, {-kGutter - 8, 330}, {1, 0});
  help->StirlingText = HelpToggle(build.canvas, 2, {1, 0}, {-kGutter * 0.5f, 420}, [owner] {
    if (Player3Podmoga* h = owner.get()) h->PokazStirling();
  });
  help->panelSteerling3 = HelpPanel(build.canvas, 3, {0.5f, 1}, {-410, -kStrip - 40}, {0, 1});
  help->StirlingText3 = HelpToggle(build.canvas, 3, {0.5f, 1}, {-340, -kStrip - 12}, [owner] {
    if (Player3Podmoga* h = owner.get()) h->PokazStirling3();
  });
}

}  // namespace gb::level
