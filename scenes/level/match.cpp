// A match: the computer's players, and the referee that finds the last one
// standing and keeps the tally.

#include "game/bot/bot.h"
#include "game/foundation/pref_keys.h"
#include "platform/prefs/preference_store.h"
#include "game/level/game_manager.h"
#include "game/multiplayer/competition.h"
#include "scenes/common.h"
#include "scenes/level/build_context.h"

namespace gb::level {
namespace {

// The screen's referee learns who plays, where each one's wins are kept
// and which players the computer drives.
template <class M>
void Referee(LevelBuild& build) {
  GameManager* manager = build.manager;
  GameObject* object = Engine::Current().FindByPath(M::kTypeName);
  M* match = object ? object->GetComponent<M>() : nullptr;
  if (!match) return;
  for (int k = 1; k <= M::kPlayers; ++k) {
    const size_t i = static_cast<size_t>(k - 1);
    if (i < manager->player.size()) match->players[i] = manager->player[i];
    // The arena's own counters: "P1" + its level key, and so on.
    match->keyNames[i] = "P" + std::to_string(k) + manager->keyName;
  }
  for (int k = 2; k <= M::kPlayers; ++k) {
    match->computerPlayed[static_cast<size_t>(k - 1)] = PlayerPrefs::GetInt(prefs::BotPlayer(k)) == 1;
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

}  // namespace gb::level
