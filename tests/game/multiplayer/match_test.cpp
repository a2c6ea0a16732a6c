// Matches of two and three players: who wins when players go, the tally in
// the store and on the panels, clearing it, a late win against a loss, the
// control help and the badges, and whole matches played from scripts.

#include <fstream>

#include <gtest/gtest.h>

#include "game/foundation/sound_players.h"
#include "game/level/game_manager.h"
#include "game/multiplayer/competition.h"
#include "game/multiplayer/player_badges.h"
#include "game/player/bomb_controller.h"
#include "platform/log/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/widgets.h"
#include "tests/support/level_session.h"

namespace gb::testing {
namespace {

// Plays matches on tiny maps and checks the winner, the counters, the coins and the panels. The
// properties made here turn a map into a match and name its key; player k's counter is stored
// under "P", k and that key. Most tests make players disappear by hand and then let the level run
// past the delays, 3 s to a loss and 4 s to a win, while the last ones play with a computer player
// or from an input script. Whatever a session should find in the store must be written between its
// construction and its Start.
std::string MatchProperties(const std::string& key) {
  return R"([{"name":"match","type":"bool","value":true},{"name":"keyName","type":"string","value":")" + key + R"("},
            {"name":"valueZaLose","type":"int","value":0}])";
}

// Two or three players far apart in one open room.
const std::vector<std::string> kTwo = {"#########", "#1.....2#", "#.......#", "#########"};
// A digit is the start cell of that player. With a third player on the map the match is run by
// Competition3, with two by Competition.
const std::vector<std::string> kThree = {"#########", "#1.....2#", "#...3...#", "#########"};

// Counts whole lines that match exactly, among those logged since the last ClearLines.
int Count(const std::string& line) {
  const auto& lines = Debug::lines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

TEST(MatchRules, TheLastOneLeftWinsAndTheOrderOfTheTestsDecidesATie) {
  using Two = std::array<bool, 2>;
  // The number is the winner, and 0 means that the match goes on. Player 1's absence decides
  // first, so with both gone the answer is 2.
  const std::pair<Two, int> two[] = {{{true, true}, 0}, {{false, true}, 2}, {{true, false}, 1}, {{false, false}, 2}};
  for (const auto& [alive, winner] : two) EXPECT_EQ(Competition::WinnerOf(alive), winner);
  using Three = std::array<bool, 3>;
  // Two players left still give 0. With nobody left the answer is again 2, neither the first nor
  // the last in the row.
  const std::pair<Three, int> three[] = {
      {{true, true, true}, 0},  {{false, true, true}, 0}, {{true, false, true}, 0}, {{true, true, false}, 0},
      {{false, true, false}, 2}, {{true, false, false}, 1}, {{false, false, true}, 3},
      {{false, false, false}, 2},  // all gone in one frame
  };
  for (const auto& [alive, winner] : three) {
    EXPECT_EQ(Competition3::WinnerOf(alive), winner) << alive[0] << alive[1] << alive[2];
  }
}

class MatchTest : public ::testing::Test {
 public:
  // Starts a match of the map with the stored counters.
  void Start(const std::vector<std::string>& rows, const std::string& key, std::vector<int> stored = {},
             const std::string& lang = "en") {
    // make_unique builds the new session before the assignment frees the old one, so without this
    // reset a second Start in one test would have two sessions alive at once.
    level.reset();
    level = std::make_unique<LevelSession>(TinyMapJson(rows, {}, MatchProperties(key)), 1, "", lang);
    // Stored {4, 7} with key "Arena9.1" becomes P1Arena9.1 = 4 and P2Arena9.1 = 7. This comes
    // before Start because the labels are filled from it.
    for (size_t i = 0; i < stored.size(); ++i) level->prefs().SetInt("P" + std::to_string(i + 1) + key, stored[i]);
    ASSERT_TRUE(level->Start());
    level->RunFor(0.1);
    // Drops what the start logged, so Count sees the match alone.
    Debug::ClearLines();
  }
  // Players are counted from 1, the array from 0.
  GameObject* Player(int k) { return GameManager::instance->player[static_cast<size_t>(k - 1)].get(); }
  // A player's death has ended: its object goes, and the level manager hears of it.
  void Gone(int k) {
    Player(k)->SetActive(false);
    GameManager::instance->CheckWinState();
  }
  std::unique_ptr<LevelSession> level;
};

TEST_F(MatchTest, TheTallyIsShownCountedStoredAndCleared) {
  Start(kTwo, "Arena9.1", {4, 7});
  auto* match = level->engine().FindObjectOfType<Competition>();
  ASSERT_NE(match, nullptr);
  EXPECT_EQ(match->keyNames[0], "P1Arena9.1");
  // scorePlText holds the labels shown from the start, scorePlayerText the ones that show the new
  // tally after a win.
  EXPECT_EQ(match->scorePlText[0]->text(), "4");
  EXPECT_EQ(match->scorePlText[1]->text(), "7");
  EXPECT_FALSE(Shown(match->buttonClearScore));

  Gone(2);
  level->Frames(1);
  // peremen is 1 once the winner is found and 2 by the time the clear button shows; one frame is
  // enough for the first change.
  EXPECT_EQ(match->peremen, 1);
  EXPECT_EQ(Player(1)->GetComponent<BombController>()->bombAmount, 0) << "the winner places no more bombs";
  // With the frame already run, this goes just past the 4 s between finding the winner and
  // announcing it.
  level->RunFor(4.0);
  EXPECT_EQ(Count("Player 1 WIN"), 1);
  EXPECT_EQ(match->scorePlayerText[0]->text(), "5");
  EXPECT_EQ(match->scorePlayerText[1]->text(), "7");
  EXPECT_EQ(match->playerWin->text(), "1");
  // Player 1's stored 4 grows by one, while the loser's 7 stays as it was.
  EXPECT_EQ(level->prefs().GetInt("P1Arena9.1"), 5);
  EXPECT_EQ(level->prefs().GetInt("Arena9.1"), 3) << "the stars go under the arena's own key";
  EXPECT_TRUE(Shown(GameManager::instance->panelWin));
  EXPECT_FALSE(Player(1)->activeSelf());

  // The clear button needs a second wait after the win panel; it is not there when the panel
  // opens.
  level->RunFor(4.1);
  EXPECT_EQ(match->peremen, 2);
  EXPECT_TRUE(Shown(match->buttonClearScore));
  EXPECT_EQ(Count("pokaz"), 1);

  match->buttonClearScore->GetComponent<Button>()->Tap();
  EXPECT_EQ(level->prefs().GetInt("P1Arena9.1"), 0);
  EXPECT_EQ(level->prefs().GetInt("P2Arena9.1"), 0);
  EXPECT_EQ(match->scorePlayerText[0]->text(), "0");
  EXPECT_EQ(match->scorePlayerText[1]->text(), "0");
  EXPECT_EQ(match->scorePlText[0]->text(), "4") << "the start labels keep their values";
}

// A match has no exit: its objective is met only by a win, and the coins of
// a win are a person's.
TEST_F(MatchTest, TheGoalIsMetByAWinAndOnlyAPersonsWinPays) {
  struct Case {
    const char* what;
    bool computerIsPlayer2;
    int gone;  // who goes; the other wins
    int coinsAfter;
    bool rewardShown;
  };
  // A person's win pays 10, so 100 becomes 110. When the computer wins, the coins stay at 100 and
  // the reward is hidden, although the win panel still opens and the goal counts as met.
  const Case cases[] = {
      {"a person beats a person", false, 2, 110, true},
      {"the person beats the computer", true, 2, 110, true},
      {"the computer beats the person", true, 1, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    level.reset();
    level = std::make_unique<LevelSession>(TinyMapJson(kTwo, {}, MatchProperties("Arena9.4")));
    level->prefs().SetInt("coin", 100);
    // The choice of a computer player has to be stored before the level starts, which is why the
    // session is built here and not by the fixture's Start.
    level->prefs().SetInt("botPlayer2", c.computerIsPlayer2 ? 1 : 0);
    ASSERT_TRUE(level->Start());
    GameManager* manager = GameManager::instance.get();
    // Long enough to show that the goal stays unmet while both players live.
    level->RunFor(1.5);
    EXPECT_FALSE(Shown(manager->OKCeli)) << "no ghosts, but no exit either: nothing is met yet";
    Player(c.gone)->SetActive(false);
    manager->CheckWinState();
    level->RunFor(4.2);
    ASSERT_TRUE(Shown(manager->panelWin));
    EXPECT_TRUE(Shown(manager->OKCeli));
    EXPECT_EQ(level->prefs().GetInt("coin"), c.coinsAfter);
    EXPECT_EQ(Shown(level->Find("Canvas/PanelWin/Card/Reward")), c.rewardShown);
  }
}

TEST_F(MatchTest, ADrawSaysNothingOfAPenalty) {
  Start(kTwo, "Arena9.5");
  Gone(1);
  // No frame runs between the two, so both are gone at once. WinnerOf would name player 2, but the
  // loss is due after 3 s and the win after 4 s, so the lose panel is what shows.
  Gone(2);
  level->RunFor(3.2);
  ASSERT_TRUE(Shown(GameManager::instance->panelLose));
  EXPECT_FALSE(Shown(level->Find("Canvas/PanelLose/Card/Penalty")));
}

TEST_F(MatchTest, ALateWinFindsTheLossAndALateLossFindsTheWin) {
  // The last one dies half a second after the other: the loss (3 s after)
  // comes before the win (4 s after) and stands.
  Start(kTwo, "Arena9.2");
  auto* match = level->engine().FindObjectOfType<Competition>();
  Gone(2);
  level->RunFor(0.5);
  Gone(1);
  // Counted from the first death, the loss falls at 0.5 + 3 = 3.5 s and the win at 4 s; the checks
  // are made at 4.5 s, when both have had their turn.
  level->RunFor(4.0);
  EXPECT_TRUE(Shown(GameManager::instance->panelLose));
  EXPECT_FALSE(Shown(GameManager::instance->panelWin));
  EXPECT_EQ(Count("Player 1 WIN"), 0);
  EXPECT_EQ(match->scorePlayer[0], 0);
  // A win that comes too late leaves nothing behind: no log line, no point and no stars.
  EXPECT_FALSE(level->prefs().HasKey("Arena9.2"));

  // Two seconds later instead: the win comes first, and the loss does nothing.
  Start(kTwo, "Arena9.3");
  match = level->engine().FindObjectOfType<Competition>();
  Gone(2);
  level->RunFor(2.0);
  Gone(1);
  // Now the win falls at 4 s and the loss at 2 + 3 = 5 s, and the checks are made at 5.5 s.
  level->RunFor(3.5);
  EXPECT_TRUE(Shown(GameManager::instance->panelWin));
  EXPECT_FALSE(Shown(GameManager::instance->panelLose));
  EXPECT_EQ(level->prefs().GetInt("P1Arena9.3"), 1);
}

TEST_F(MatchTest, ThreePlayersAndTheirHelp) {
  Start(kThree, "Arena9.4", {0, 2, 0}, "tr");
  auto* match = level->engine().FindObjectOfType<Competition3>();
  ASSERT_NE(match, nullptr);
  auto* help = level->engine().FindObjectOfType<Player3Podmoga>();
  ASSERT_NE(help, nullptr);
  EXPECT_FALSE(Shown(help->panelSteerling));
  EXPECT_EQ(help->StirlingText->text(), "KONTROL");
  // Taken as a base, since the sound may have played before; the two taps must add exactly two.
  const int swishes = VguhSound::Instance->sound->plays();
  level->Find("Canvas/HelpButton2")->GetComponent<Button>()->Tap();
  EXPECT_TRUE(Shown(help->panelSteerling));
  EXPECT_EQ(help->StirlingText->text(), "KONTROLLERI GIZLE");
  EXPECT_EQ(help->StirlingText3->text(), "KONTROL") << "player 3's help is its own";
  level->Find("Canvas/HelpButton2")->GetComponent<Button>()->Tap();
  EXPECT_FALSE(Shown(help->panelSteerling));
  EXPECT_EQ(help->StirlingText->text(), "KONTROL");
  EXPECT_EQ(VguhSound::Instance->sound->plays(), swishes + 2);

  // Players 1 and 3 go in one frame: player 2 wins.
  Player(1)->SetActive(false);
  // The level manager is not called here as Gone would do: the match finds the winner by itself in
  // its next frame. Player 2's stored 2 then becomes 3.
  Player(3)->SetActive(false);
  level->RunFor(4.1);
  EXPECT_EQ(Count("Player 2 WIN"), 1);
  EXPECT_EQ(level->prefs().GetInt("P2Arena9.4"), 3);
  EXPECT_EQ(match->scorePlayerText[1]->text(), "3");
}

TEST_F(MatchTest, TheHelpCaptionsForAnotherLanguageAreRussian) {
  Start(kThree, "Arena9.5", {}, "de");
  auto* help = level->engine().FindObjectOfType<Player3Podmoga>();
  EXPECT_EQ(help->StirlingText3->text(), "УПРАВЛЕНИЕ");
  // Called directly, without a tap on a button; it switches the caption from showing the help to
  // hiding it.
  help->PokazStirling3();
  EXPECT_EQ(help->StirlingText3->text(), "СКРЫТЬ УПРАВЛЕНИЕ");
}

TEST_F(MatchTest, ABadgeFollowsItsPlayersSpriteFromTheNextFrame) {
  Start(kTwo, "Arena9.6");
  auto* badges = level->engine().FindObjectOfType<Player2Podmoga>();
  ASSERT_NE(badges, nullptr);
  SpriteRenderer* shown = badges->playerSprite2.get();
  ASSERT_NE(shown, nullptr);
  // Another skin, then the first frame of a death.
  for (const char* sprite : {"character/set30/down/idle", "character/set30/death/2"}) {
    shown->sprite = Sprite::Named(sprite);
    // The second sprite is set after the badge has already copied the first, so a badge that
    // copied once and stopped would fail here.
    level->Frames(1);
    EXPECT_EQ(badges->logoPlayer2->sprite, shown->sprite) << sprite;
  }
}

TEST_F(MatchTest, ThePersonPlaysAgainstTheComputer) {
  // Player 2 is the computer's: it hunts player 1, who stands still.
  level = std::make_unique<LevelSession>(TinyMapJson({"#########", "#1......#", "#.#.#.#.#", "#......2#", "#########"}, {},
                                                     MatchProperties("Arena9.9")));
  level->prefs().SetInt("botPlayer2", 1);
  ASSERT_TRUE(level->Start());
  Debug::ClearLines();
  // An upper limit for the hunt, not its expected length; the win has to be counted once within
  // it.
  level->RunFor(40.0);
  EXPECT_EQ(Count("Player 2 WIN"), 1);
  EXPECT_EQ(level->prefs().GetInt("P2Arena9.9"), 1);
}

// ---- Whole matches from scripts ------------------------------------------------------------------

// Player 1 bombs the others where they stand and hides in the pocket.
struct Scripted {
  std::vector<std::string> rows;
  const char* key;
  const char* winner;
};

TEST(Matches, PlayedFromScriptsTheWinIsStoredAndSurvivesARestart) {
  // Player 1's bomb lies on the start cell, with player 2 to its right and, on the second map,
  // player 3 below it. The pocket is one cell left and one down, around the corner from the bomb.
  const Scripted matches[] = {
      {{"######", "#.12.#", "#.####", "######"}, "Arena9.7", "Player 1 WIN"},
      {{"######", "#.12.#", "#.3###", "######"}, "Arena9.8", "Player 1 WIN"},
  };
  for (const Scripted& m : matches) {
    SCOPED_TRACE(m.key);
    TempDir dir;
    const std::string store = dir.File("prefs.db");
    const std::string script = dir.File("match.txt");
    // The stream is a temporary and closes at the end of this statement, so the script is complete
    // on disk before a session reads it. It starts the level, drops the bomb at 0.4 s, goes left
    // at 0.45 s, turns down into the pocket at 0.75 s and stops at 1.4 s.
    std::ofstream(script) << "at 0.2 click @GameManager.startButton\n"
                             "at 0.4 key space\n"
                             "at 0.45 stick 1 -1 0\n"
                             "at 0.75 stick 1 0 -1\n"
                             "at 1.4 stick 1 0 0\n";
    {
      // The inner block ends this session before the next one opens the same store file.
      LevelSession match(TinyMapJson(m.rows, {}, MatchProperties(m.key)), 1, store, "en", script);
      // The start panel stays open because the script clicks its button itself.
      ASSERT_TRUE(match.Start(/*keepStartPanel=*/true));
      Debug::ClearLines();
      match.RunFor(10.0);
      EXPECT_EQ(Count(m.winner), 1);
      EXPECT_EQ(match.prefs().GetInt(std::string("P1") + m.key), 1);
    }
    // The same store without a script: the 1 on the start label can come from the saved file
    // alone.
    LevelSession again(TinyMapJson(m.rows, {}, MatchProperties(m.key)), 1, store);
    ASSERT_TRUE(again.Start());
    again.RunFor(0.1);
    // The type to look for depends on the map: the first has two players, the second three.
    if (std::string(m.key) == "Arena9.7") {
      EXPECT_EQ(again.engine().FindObjectOfType<Competition>()->scorePlText[0]->text(), "1");
    } else {
      EXPECT_EQ(again.engine().FindObjectOfType<Competition3>()->scorePlText[0]->text(), "1");
    }
  }
}

}  // namespace
}  // namespace gb::testing
