#pragma once
// Matches of two (Competition) or three (Competition3) players on one device
// and one maze: the last player left wins. Each player's wins are counted in
// the preference store under a key of the match, so the tally survives a
// restart, and a button clears it. The win goes through the level manager:
// its win panel, its Final (stars under the scene's key, the reward) and its
// win buttons.
//
// One design serves both sizes (Match); the fields keep the match's names
// with the player's number (player1, score2PlayerText, keyName3, ...).

#include <array>
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/graphic.h"

namespace gb {

template <class Self, int N>
class Match : public Component {
 public:
  static constexpr int kPlayers = N;

  std::array<ObjectRef, N> players;         // player1 .. playerN: alive while active
  int peremen = 0;                          // 0 running, 1 winner decided, 2 clear button shown
  Ref<Text> playerWin;                      // the winner's number
  std::array<Ref<Text>, N> scorePlayerText;  // score1PlayerText ..: after a win and after clearing
  std::array<Ref<Text>, N> scorePlText;      // score1PlText ..: from the start of the match
  std::array<int, N> scorePlayer{};          // score1Player ..: the counters
  std::array<std::string, N> keyNames;       // keyName, keyName2 ..: the counters' keys
  ObjectRef buttonClearScore;
  // Which players the computer plays (the selection's PERSON/BOT switch): the
  // coins of a win are a person's, so a computer's win pays nothing and the
  // win card hides its reward line.
  std::array<bool, N> computerPlayed{};
  ObjectRef rewardLine;

  // The clear button: every counter to 0, stored, and shown after the win.
  void DeliteScore();
  // Timer targets: the winner is declared.
  void Win1Player() { Declare(1); }
  void Win2Player() { Declare(2); }
  void Win3Player() requires(N >= 3) { Declare(3); }

  // The winner when only the given players are left (alive[i] for player
  // i + 1), or 0 while the match goes on; the order of the tests decides a
  // frame in which the last ones go together.
  static int WinnerOf(const std::array<bool, N>& alive);

  void Describe(FieldVisitor& v) override;
  void Operations(OperationVisitor& v) override { v.Operation("DeliteScore", [this] { DeliteScore(); }); }

 protected:
  Match();
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Declare(int winner);
};

class Competition : public Match<Competition, 2> {
  GB_COMPONENT(Competition)
};

class Competition3 : public Match<Competition3, 3> {
  GB_COMPONENT(Competition3)
};

}  // namespace gb
