// The level manager: a level from its start to a win or a loss.

#include "game/player/feedback.h"
#include "game/level/game.h"
#include "game/level/game_manager.h"
#include "game/player/movement_controller.h"
#include "platform/ui/widgets.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/level_session.h"

namespace gb::testing {
namespace {

// A level manager with hand-made players, ghosts and panels, and a wallet.
class ManagerTest : public EngineTest {
 public:
  // This body runs before the base fixture is torn down, so the engine is still there to destroy
  // the objects.
  ~ManagerTest() override { engine.DestroyAll(); }

  // A second call in the same test loads another scene and overwrites manager and wallet, so
  // pointers taken before it must not be used after it.
  void Build(int players, int ghosts, int coins, bool ghostsInactive = false) {
    // The counts are captured by value, so the builder does not depend on the parameters outliving
    // the call; manager and wallet are set through this.
    LoadScene("Level" + std::to_string(loads++), [=, this] {
      manager = engine.CreateObject("GameManager")->AddComponent<GameManager>();
      for (int i = 0; i < players; ++i) manager->player.emplace_back(engine.CreateObject("Player" + std::to_string(i)));
      for (int i = 0; i < ghosts; ++i) {
        GameObject* ghost = engine.CreateObject("Ghost" + std::to_string(i));
        // Switched off before it joins the list, so the manager has no frame in which this ghost
        // was active.
        if (ghostsInactive) ghost->SetActive(false);
        manager->ghost.emplace_back(ghost);
      }
      // The first entry spells out std::pair and so fixes the element type, which lets the others
      // be bare braces. The names are the ones Shown() looks up later.
      for (auto [field, name] : {std::pair{&manager->exit, "Exit"}, {&manager->panelWin, "PanelWin"},
                                 {&manager->panelLose, "PanelLose"}, {&manager->OKCeli, "OKCeli"},
                                 {&manager->win1, "Win1"}, {&manager->lose1, "Lose1"}}) {
        *field = engine.CreateObject(name);
      }
      GameObject* penalty = engine.CreateObject("Penalty");
      // The penalty tests count the triggers set on this animator to tell whether coins were
      // taken.
      penalty->AddComponent<Animator>()->AddClip("LoseKonec", {AnimationClip::Kind::kPulse});
      manager->LoseKonecAnimator = penalty->GetComponent<Animator>();
      wallet = engine.CreateObject("Wallet")->AddComponent<Game>();
      wallet->Coins = coins;
    });
    // One frame lets the manager settle the scene before a test looks at it: the exit is expected
    // to be hidden straight after Build.
    Frames(1);
  }
  // The object must exist in the scene, as the lookup's result is used unchecked.
  bool Shown(const char* name) { return engine.FindByPath(name)->activeSelf(); }
  // This switches the player off but reports nothing; the test has to call CheckWinState() itself
  // to start the loss.
  void Kill(int player) { manager->player[static_cast<size_t>(player)]->SetActive(false); }

  int loads = 0;
  GameManager* manager = nullptr;
  Game* wallet = nullptr;
};

TEST_F(ManagerTest, TheLossComesThreeSecondsAfterTheLastPlayerIsGone) {
  struct Case {
    const char* name;
    int players;
    int killed;
    bool lost;
  };
  // An empty player list counts as a loss, because no player is active in it; one survivor out of
  // two prevents it.
  for (const Case test : {Case{"no player active", 2, 2, true}, Case{"an empty list", 0, 0, true},
                          Case{"one player left", 2, 1, false}}) {
    SCOPED_TRACE(test.name);
    Build(test.players, 1, 20);
    for (int i = 0; i < test.killed; ++i) Kill(i);
    manager->CheckWinState();
    // The two runs bracket the delay: 2.9 s is just short of three seconds, and 2.9 + 0.2 = 3.1 s
    // is just past it.
    RunSeconds(2.9);
    EXPECT_FALSE(Shown("PanelLose"));
    RunSeconds(0.2);
    EXPECT_EQ(Shown("PanelLose"), test.lost);
    // Now 3.1 + 2.5 = 5.6 s have passed, just beyond the 3 + 2.5 = 5.5 s at which the buttons are
    // due.
    RunSeconds(2.5);
    EXPECT_EQ(Shown("Lose1"), test.lost) << "the loss buttons 2.5 s after the loss";
  }
}

TEST_F(ManagerTest, APenaltyIsTakenOnlyWhenTheWalletCoversIt) {
  // The penalty here is 5, so these are the amounts on either side of the limit: 5 pays exactly
  // and leaves 0, while 4 is left whole rather than taken in part.
  for (const int coins : {4, 5}) {
    SCOPED_TRACE(coins);
    Build(1, 1, coins);
    Kill(0);
    manager->CheckWinState();
    RunSeconds(3.1);
    EXPECT_TRUE(Shown("PanelLose")) << "the loss panel shows the penalty either way";
    EXPECT_EQ(wallet->Coins, coins == 5 ? 0 : 4);
    EXPECT_EQ(manager->LoseKonecAnimator->triggersSet().size(), coins == 5 ? 1u : 0u);
  }
}

TEST_F(ManagerTest, ALevelIsLostOnceEvenWhenTwoLossesAreReported) {
  Build(2, 1, 20);
  Kill(0);
  Kill(1);
  manager->CheckWinState();  // two players dying in the same frame report twice
  manager->CheckWinState();
  RunSeconds(3.1);
  // 20 - 5 = 15; a second penalty would have left 10.
  EXPECT_EQ(wallet->Coins, 15) << "one penalty";
  EXPECT_EQ(store.GetInt("coin"), 15);
  EXPECT_EQ(manager->LoseKonecAnimator->triggersSet().size(), 1u);
}

TEST_F(ManagerTest, ALevelThatHasBeenWonCannotBeLostAndEveryWinPaysAndSavesThreeStars) {
  Build(1, 1, 0);
  manager->keyName = "Season2.1.4";
  // Final() is called by hand here, so the test also puts up the win panel that goes with a won
  // level.
  manager->panelWin->SetActive(true);
  manager->Final();
  EXPECT_EQ(store.GetInt("Season2.1.4"), 3);
  EXPECT_EQ(wallet->Coins, 10);
  Kill(0);
  manager->CheckWinState();
  // Long enough for a loss to have come, yet still short of the 4 s after which the win buttons
  // appear.
  RunSeconds(3.1);
  EXPECT_FALSE(Shown("PanelLose"));
  EXPECT_EQ(wallet->Coins, 10) << "no penalty after a win";
  EXPECT_FALSE(Shown("Win1"));
  RunSeconds(1.0);
  EXPECT_TRUE(Shown("Win1")) << "the win buttons 4 s after the win";
  // The coins are paid again, 10 + 10 = 20, but the stars are written as 3 and not added up.
  manager->Final();  // the same level won again
  EXPECT_EQ(store.GetInt("Season2.1.4"), 3);
  EXPECT_EQ(wallet->Coins, 20);
}

TEST_F(ManagerTest, TheExitOpensOneSecondAfterTheLastGhostAndGhostsInactiveAtTheStartCountAsGone) {
  Build(1, 2, 0);
  EXPECT_FALSE(Shown("Exit"));
  manager->ghost[0]->SetActive(false);
  manager->CheckWinStateGhost();
  // Twice the opening delay, so an exit wrongly set going by the first ghost would show by now.
  RunSeconds(2.0);
  EXPECT_FALSE(Shown("Exit")) << "one ghost is left";
  manager->ghost[1]->SetActive(false);
  manager->CheckWinStateGhost();
  RunSeconds(0.9);
  EXPECT_FALSE(Shown("Exit"));
  RunSeconds(0.2);
  EXPECT_TRUE(Shown("Exit"));
  EXPECT_TRUE(Shown("OKCeli"));

  // Nothing calls CheckWinStateGhost() this time: the manager has to notice by itself that no
  // ghost is active.
  Build(1, 2, 0, true);
  RunSeconds(1.1);
  EXPECT_TRUE(Shown("Exit")) << "no ghost to hunt: the exit opens as for a cleared level";
}

// ---- As a person plays it -----------------------------------------------------------

const std::vector<std::string> kCorridor = {"#######", "#1...E#", "#######"};

TEST(LevelFlow, ALevelIsWonAtTheExitAndTheRewardStaysAfterARestart) {
  // Declared before the sessions so that it is destroyed after them; both use the preferences file
  // inside it.
  TempDir saves;
  const std::string prefs = saves.File("prefs.db");
  {
    // The inner block ends this session before the next one opens the same file, so what the
    // second shows was really saved.
    LevelSession level(TinyMapJson(kCorridor), 1, prefs);
    ASSERT_TRUE(level.Start(true));
    // Longer than the one-second exit delay, which must not advance while the time scale is 0.
    level.RunFor(2.0);
    EXPECT_FALSE(level.Find("Exit")->activeSelf()) << "the level waits behind its start panel";
    EXPECT_EQ(Time::timeScale(), 0.0f);
    level.session().Frame(Session::kHeadlessFrameSeconds);
    GameManager::instance->startButton->Tap();
    level.RunFor(0.9);
    EXPECT_FALSE(level.Find("Exit")->activeSelf());
    level.RunFor(0.2);
    EXPECT_TRUE(level.Find("Exit")->activeSelf()) << "1 s after the last ghost is gone";
    // The exit lies four cells to the right of the player in the corridor, so holding the stick
    // right is enough to win.
    level.Get<Joystick>("Canvas/Joystick1")->SetScriptedValue({1, 0});
    level.RunFor(1.5);
    EXPECT_TRUE(level.Find("Canvas/PanelWin")->activeSelf());
    EXPECT_EQ(level.prefs().GetInt("Season1.1.1"), 3);
    EXPECT_EQ(level.prefs().GetInt("coin"), 10);
    EXPECT_FALSE(level.Find("Canvas/PanelWin/Card/Win1")->activeSelf());
    // The win came somewhere within the previous 1.5 s, so a further 4 s is past the buttons'
    // delay whenever it happened.
    level.RunFor(4.0);
    EXPECT_TRUE(level.Find("Canvas/PanelWin/Card/Win1")->activeSelf()) << "the win buttons come 4 s after the win";
    EXPECT_EQ(level.Get<Text>("Canvas/Coins/Count")->text(), "10");
  }
  LevelSession again(TinyMapJson(kCorridor), 1, prefs);
  ASSERT_TRUE(again.Start());
  again.Frames(1);
  EXPECT_EQ(again.Get<Text>("Canvas/Coins/Count")->text(), "10") << "the coins stayed";
}

TEST(LevelFlow, ALevelIsLostThreeSecondsAfterThePlayersDeathAndThePenaltyStays) {
  TempDir saves;
  const std::string prefs = saves.File("prefs.db");
  {
    // The map's valueZaLose replaces the penalty of 5 seen in the tests above: 8 - 3 = 5 coins
    // remain, and the panel shows "-3".
    LevelSession level(TinyMapJson(kCorridor, {}, "[{\"name\":\"valueZaLose\",\"type\":\"int\",\"value\":3}]"), 1, prefs);
    // Stored before Start() so that the level begins with these coins.
    level.prefs().SetInt("coin", 8);
    ASSERT_TRUE(level.Start());
    // The delays are the game's own time; a death's hold, of the frame's own
    // time, would stretch them here (it is tested on its own).
    Feedback::Instance->holdSeconds = 0;
    level.Frames(1);
    level.session().input().PressKey(KeyCode::Space);  // the player stays on its own bomb
    // The first two terms, 4.25 s, cover the time from the key press to the loss being reported;
    // 2.9 s then stops just short of the three-second delay, and the next 0.2 s crosses it.
    level.RunFor(3.0 + 1.25 + 2.9);
    EXPECT_FALSE(level.Find("Canvas/PanelLose")->activeSelf());
    level.RunFor(0.2);
    EXPECT_TRUE(level.Find("Canvas/PanelLose")->activeSelf());
    EXPECT_EQ(level.prefs().GetInt("coin"), 5);
    EXPECT_EQ(level.Get<Text>("Canvas/PanelLose/Card/Penalty/Amount/Count/Count")->text(), "-3");
    level.RunFor(2.5);
    EXPECT_TRUE(level.Find("Canvas/PanelLose/Card/Lose1")->activeSelf()) << "the loss buttons 2.5 s after the loss";
  }
  LevelSession again(TinyMapJson(kCorridor), 1, prefs);
  ASSERT_TRUE(again.Start());
  again.Frames(1);
  EXPECT_EQ(again.Get<Text>("Canvas/Coins/Count")->text(), "5");
}

TEST(LevelFlow, CaptionsFollowTheDeviceLanguage) {
  struct Case {
    const char* lang;
    const char* hide;
    const char* play;
  };
  // German has no captions of its own here and gets the Russian ones.
  for (const Case test : {Case{"en", "HIDE OBJECTIVES", "PLAY"}, Case{"tr", "HEDEFLERI GIZLE", "OYNA"},
                          Case{"de", "СКРЫТЬ ЦЕЛИ", "ИГРАТЬ"}}) {
    SCOPED_TRACE(test.lang);
    LevelSession level(TinyMapJson(kCorridor), 1, "", test.lang);
    ASSERT_TRUE(level.Start(true));
    level.Frames(2);
    EXPECT_EQ(level.Get<Text>("Canvas/Objectives/Label")->text(), test.hide);
    EXPECT_EQ(level.Get<Text>("Canvas/PanelStart/Card/Close/Label")->text(), test.play);
    level.Get<Button>("Canvas/Objectives")->Tap();
    EXPECT_FALSE(level.Find("Canvas/PanelCeli")->activeSelf());
  }
}

TEST(LevelFlow, ALevelOfItsOwnIdeaNamesItOnTheStartPanel) {
  const std::string titled = R"([{"name": "title", "type": "string", "value": "THE HALL"},
                                {"name": "titleRu", "type": "string", "value": "ЗАЛ"},
                                {"name": "titleTr", "type": "string", "value": "SALON"}])";
  struct Case {
    const char* lang;
    std::string properties;
    const char* shown;  // nullptr: no line under the heading
  };
  // The fourth case has no titleTr, so Turkish falls back to the plain title; the last has no
  // title at all, and then the line itself is absent, not just empty.
  for (const Case& test : {Case{"en", titled, "THE HALL"}, Case{"ru", titled, "ЗАЛ"}, Case{"tr", titled, "SALON"},
                           Case{"tr", R"([{"name": "title", "type": "string", "value": "THE HALL"}])", "THE HALL"},
                           Case{"en", "[]", nullptr}}) {
    // The properties are part of the trace because two cases share the language "tr" and two share
    // "en".
    SCOPED_TRACE(std::string(test.lang) + " " + test.properties);
    LevelSession level(TinyMapJson(kCorridor, {}, test.properties), 1, "", test.lang);
    ASSERT_TRUE(level.Start(true));
    level.Frames(1);
    GameObject* idea = level.session().engine().FindByPath("Canvas/PanelStart/Card/Idea");
    if (!test.shown) {
      EXPECT_EQ(idea, nullptr);
      continue;
    }
    // An ASSERT, so that a missing line ends the test before the pointer is used below.
    ASSERT_NE(idea, nullptr);
    EXPECT_EQ(idea->GetComponent<Text>()->text(), test.shown);
  }
}

}  // namespace
}  // namespace gb::testing
