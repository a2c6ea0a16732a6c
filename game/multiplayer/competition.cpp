/*
 * Watches which players are still active, picks the last one left and, four seconds later, adds a
 * win to that player's stored tally and opens the win panel. peremen drives this one way: Update()
 * moves it from 0 to 1 when a winner is found, and from 1 to 2 once the manager's win1 shows.
 * Awake() loads the tallies before Start() writes them into labels. Player numbers run from 1,
 * while the arrays run from 0.
 */
#include "game/multiplayer/competition.h"

#include "game/foundation/pref_keys.h"
#include "game/foundation/sound_players.h"
#include "game/level/game_manager.h"
#include "game/player/bomb_controller.h"
#include "game/player/player_inputs.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"

namespace gb {
namespace {

struct PlayerNames {
  const char* player;
  const char* scorePlayerText;
  const char* scorePlText;
  const char* scorePlayer;
  const char* keyName;
  const char* computerPlayed;
};
// Field names by player for Describe(); a match of two uses the first two rows.
constexpr PlayerNames kNames[3] = {
    {"player1", "score1PlayerText", "score1PlText", "score1Player", "keyName", "computerPlayed1"},
    {"player2", "score2PlayerText", "score2PlText", "score2Player", "keyName2", "computerPlayed2"},
    {"player3", "score3PlayerText", "score3PlText", "score3Player", "keyName3", "computerPlayed3"},
};

void Show(const Ref<Text>& label, int value) {
  if (Text* text = label.get()) text->SetText(std::to_string(value));
}

}  // namespace

template <class Self, int N>
Match<Self, N>::Match() {
  if constexpr (N == 2) {
    keyNames = {prefs::kCompetitionPlayer1, prefs::kCompetitionPlayer2};
  } else {
    keyNames = {prefs::kCompetition3Player1, prefs::kCompetition3Player2, prefs::kCompetition3Player3};
  }
}

template <class Self, int N>
int Match<Self, N>::WinnerOf(const std::array<bool, N>& alive) {
  // A later test is reached only if the earlier ones fail, so when everyone goes in one frame the
  // first one decides: with two players or with three, the answer is then 2.
  if constexpr (N == 2) {
    if (!alive[0]) return 2;
    if (!alive[1]) return 1;
  } else {
    if (!alive[0] && !alive[2]) return 2;
    if (!alive[1] && !alive[2]) return 1;
    if (!alive[1] && !alive[0]) return 3;
  }
  return 0;
}

template <class Self, int N>
void Match<Self, N>::Awake() {
  for (int i = 0; i < N; ++i) {
    // A key not stored yet leaves the counter at its initial 0.
    if (PlayerPrefs::HasKey(keyNames[i])) scorePlayer[i] = PlayerPrefs::GetInt(keyNames[i]);
  }
}

template <class Self, int N>
void Match<Self, N>::Start() {
  peremen = 0;
  for (int i = 0; i < N; ++i) Show(scorePlText[i], scorePlayer[i]);
  SetShown(buttonClearScore, false);
}

template <class Self, int N>
void Match<Self, N>::Update() {
  if (peremen == 0) {
    std::array<bool, N> alive{};
    // An unset player reference counts as out.
    for (int i = 0; i < N; ++i) alive[i] = players[i] && players[i]->activeSelf();
    if (const int winner = WinnerOf(alive)) {
      // Set at once, so that later frames don't start the timer again. The winner is fixed here,
      // even if that player goes down during the four seconds; a lose panel shown by then still
      // cancels the win in Declare().
      peremen = 1;
      // No new bomb from the winner while the win is pending.
      if (GameObject* player = players[winner - 1].get()) {
        if (auto* bombs = player->GetComponent<BombController>()) {
          bombs->bombAmount = 0;
          bombs->SetBombsRemaining(0);
        }
      }
      if (winner == 1) Invoke(&Self::Win1Player, 4.0f);
      if (winner == 2) Invoke(&Self::Win2Player, 4.0f);
      // Win3Player exists only for N >= 3, so the match of two must not even name it.
      if constexpr (N >= 3) {
        if (winner == 3) Invoke(&Self::Win3Player, 4.0f);
      }
    }
  }
  const GameManager* manager = GameManager::instance.get();
  if (manager && Shown(manager->win1) && peremen == 1) {
    peremen = 2;
    SetShown(buttonClearScore, true);
    Debug::Log("pokaz");
  }
}

template <class Self, int N>
void Match<Self, N>::Declare(int winner) {
  GameManager* manager = GameManager::instance.get();
  // Everyone has gone: the match was lost by all, and the loss stands.
  if (manager && Shown(manager->panelLose)) return;
  Debug::Log("Player " + std::to_string(winner) + " WIN");
  const size_t w = static_cast<size_t>(winner - 1);
  scorePlayer[w] = SaturatingAdd(scorePlayer[w], 1);  // a tally at the top stays there
  for (int i = 0; i < N; ++i) Show(scorePlayerText[i], scorePlayer[i]);
  if (Text* text = playerWin.get()) text->SetText(std::to_string(winner));
  PlayerPrefs::SetInt(keyNames[w], scorePlayer[w]);
  if (HistoryFonSound* music = HistoryFonSound::Instance.get()) music->SoundStop();
  if (manager) {
    // The coins of a win are the winner's own: not a computer's, and in a
    // match shared with players elsewhere not another device's player.
    const int here = PlayerInputs::PlayerHere();
    // With player 1 here and winner 2 there are no coins; a PlayerHere() of 0 leaves only the
    // computer test.
    if (computerPlayed[w] || (here != 0 && here != winner)) {
      // Has to precede Final() below, which handles the reward.
      manager->valueZaKonecMisii = 0;
      SetShown(rewardLine, false);
    }
    SetShown(manager->OKCeli, true);  // the goal is met: one is left standing
    SetShown(manager->panelWin, true);
    manager->Final();
  }
  // peremen is already past 0, so switching the winner off doesn't start another decision.
  if (GameObject* player = players[w].get()) player->SetActive(false);
}

template <class Self, int N>
void Match<Self, N>::DeliteScore() {
  for (int i = 0; i < N; ++i) {
    scorePlayer[i] = 0;
    PlayerPrefs::SetInt(keyNames[i], 0);
  }
  // The scorePlText labels are left alone; Start() writes those.
  for (int i = 0; i < N; ++i) Show(scorePlayerText[i], 0);
}

template <class Self, int N>
void Match<Self, N>::Describe(FieldVisitor& v) {
  for (int i = 0; i < N; ++i) v.Field(kNames[i].player, players[i]);
  v.Field("peremen", peremen, FieldFlags::kPrivate);
  v.Field("playerWin", playerWin);
  for (int i = 0; i < N; ++i) v.Field(kNames[i].scorePlayerText, scorePlayerText[i]);
  for (int i = 0; i < N; ++i) v.Field(kNames[i].scorePlText, scorePlText[i]);
  for (int i = 0; i < N; ++i) v.Field(kNames[i].scorePlayer, scorePlayer[i], FieldFlags::kPrivate);
  for (int i = 0; i < N; ++i) v.Field(kNames[i].keyName, keyNames[i]);
  v.Field("buttonClearScore", buttonClearScore);
  for (int i = 0; i < N; ++i) v.Field(kNames[i].computerPlayed, computerPlayed[i]);
  v.Field("rewardLine", rewardLine);
}

// The template bodies live in this file, so each size used elsewhere has to be instantiated here.
template class Match<Competition, 2>;
template class Match<Competition3, 3>;

}  // namespace gb
