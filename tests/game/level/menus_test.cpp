// The menus and moving between scenes: scene changes and the pause, the exit
// panel, the menu's two button groups, the developer panel, the level
// selection's unlocking, and a player's way from the menu through the level
// selection into the first level and back.

#include <cstdio>
#include <filesystem>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/session.h"
#include "game/foundation/pref_keys.h"
#include "game/foundation/sound_players.h"
#include "game/level/game_manager.h"
#include "game/level/level_hints.h"
#include "game/level/menu_exit.h"
#include "game/level/menu_script.h"
#include "game/level/menus.h"
#include "game/level/resume_card.h"
#include "game/level/scene_names.h"
#include "platform/device/device.h"
#include "platform/input/joystick.h"
#include "platform/log/log.h"
#include "platform/ui/widgets.h"
#include "tests/support/game_run.h"
#include "tests/support/level_session.h"

namespace gb::testing {
namespace {

using Game = GameRun;

const std::vector<std::string> kOpenLevel = {"######", "#1..E#", "######"};

TEST(SceneChanges, ARestartWaitsForTimeToRunAndTheExitPanelsChoiceAlwaysLoads) {
  LevelSession level(TinyMapJson(kOpenLevel));
  ASSERT_TRUE(level.Start());
  level.RunFor(0.1);
  const std::string name = SceneManager::GetActiveScene().name;
  MenuScript* menu = level.engine().FindObjectOfType<MenuScript>();
  ASSERT_NE(menu, nullptr);
  // Behind the open exit panel time stands still: a restart waits for it.
  const ObjectRef kept(level.engine().CreateObject("Marker"));  // gone once the scene reloads
  MenuExit::instance->OpenPanelExit();
  menu->RestartGame();
  level.RunFor(2.0);
  EXPECT_TRUE(kept) << "a paused game reloaded";
  MenuExit::instance->ClosePanelExit();
  level.RunFor(0.6);
  EXPECT_FALSE(kept) << "the restart never came";
  EXPECT_EQ(SceneManager::GetActiveScene().name, name);

  // The exit panel's own choice sets the time scale to 1 first.
  GameManager::instance->ClosePanelStart();
  level.RunFor(0.1);
  const ObjectRef second(level.engine().CreateObject("Marker"));
  MenuExit::instance->OpenPanelExit();
  ASSERT_EQ(Time::timeScale(), 0.0f);
  MenuExit::instance->LevelName(name);
  level.RunFor(0.6);
  EXPECT_FALSE(second);
}

TEST(SceneChanges, NextLevelFollowsTheBuildOrderAndTheLastSceneHasNoNext) {
  {
    Game game(prefs::AllLevelKeys()[4]);
    game.RunFor(0.1);
    GameManager::instance->ClosePanelStart();
    game.engine().FindObjectOfType<MenuScript>()->NextLevel();
    game.RunFor(0.6);
    EXPECT_EQ(game.Scene(), prefs::AllLevelKeys()[5]);
  }
  Game last(scenes::kDeveloper);  // the last scene of the build order
  auto* menu = last.engine().CreateObject("Menu")->AddComponent<MenuScript>();
  menu->NextLevel();
  last.RunFor(0.6);
  EXPECT_EQ(last.Scene(), scenes::kDeveloper);
  menu->LevelName("No such scene");
  last.RunFor(0.6);
  EXPECT_EQ(last.Scene(), scenes::kDeveloper);
}

TEST(ExitPanel, ItOpensOnlyInPlayAndReallyPausesALevelWithAStartPanel) {
  LevelSession level(TinyMapJson(kOpenLevel));
  ASSERT_TRUE(level.Start(/*keepStartPanel=*/true));
  level.RunFor(0.1);
  MenuExit* menu = MenuExit::instance.get();
  GameManager* manager = GameManager::instance.get();
  ASSERT_TRUE(menu && manager);

  // The start panel shows: the exit panel stays shut.
  menu->OpenPanelExit();
  EXPECT_FALSE(Shown(menu->panelExit));
  manager->ClosePanelStart();
  level.RunFor(0.1);

  for (const ObjectRef* blocking : {&manager->panelWin, &manager->panelLose}) {
    (*blocking)->SetActive(true);
    menu->OpenPanelExit();
    EXPECT_FALSE(Shown(menu->panelExit));
    (*blocking)->SetActive(false);
  }

  // In play it opens, and time stands still behind it for as long as it shows,
  // though the level's start-panel pause writes the time scale every frame.
  menu->OpenPanelExit();
  EXPECT_TRUE(Shown(menu->panelExit));
  const float before = Time::time();
  level.RunFor(1.0);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(Time::time(), before);
  menu->ClosePanelExit();
  level.RunFor(0.5);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_GT(Time::time(), before);
}

// Back from out of sight (a hidden tab, a phone turned upright and back), a
// level in play waits under its card until a tap: no ghost moves, no bomb
// goes down, no ad and no exit panel come. Over a panel that already holds
// the level no card comes.
TEST(ResumeCard, AfterAHideALevelInPlayWaitsForATap) {
  LevelSession level(TinyMapJson({"#######", "#1...G#", "#######"}));
  ASSERT_TRUE(level.Start(/*keepStartPanel=*/true));
  level.RunFor(0.1);
  GameManager* manager = GameManager::instance.get();
  ASSERT_NE(manager, nullptr);
  level.session().Cover(true);
  level.session().Cover(false);
  level.RunFor(0.2);
  EXPECT_FALSE(ResumeCard::Showing()) << "the start panel holds the level already";

  manager->ClosePanelStart();
  level.RunFor(0.3);
  level.session().Cover(true);
  level.session().Cover(false);
  level.Frames(1);
  ASSERT_TRUE(ResumeCard::Showing());
  const Vector2 ghost = level.Find("Ghost1")->transform.position().xy();
  const float before = Time::time();
  level.RunFor(1.0);
  EXPECT_EQ(Time::time(), before);
  EXPECT_EQ(level.Find("Ghost1")->transform.position().xy(), ghost);
  EXPECT_FALSE(Shown(MenuExit::instance->panelExit));
  EXPECT_EQ(level.Get<Text>("Canvas/PanelResume/Card/Hint")->text(), "Press Enter to go on");

  // Space (player 1's bomb key) presses its button: it goes on, and lays no bomb.
  level.session().input().PressKey(KeyCode::Space);
  level.Frames(2);
  EXPECT_FALSE(ResumeCard::Showing());
  EXPECT_EQ(level.engine().FindByPath("Bomb"), nullptr) << "no bomb from the key that went on";

  // Out of sight again; a tap anywhere on the card goes on.
  level.session().Cover(true);
  level.session().Cover(false);
  level.Frames(1);
  ASSERT_TRUE(ResumeCard::Showing());
  level.session().input().QueuePointer(1, Input::kDown, {60, 60});
  level.session().input().QueuePointer(1, Input::kUp, {60, 60});
  level.RunFor(0.5);
  EXPECT_FALSE(ResumeCard::Showing());
  EXPECT_GT(Time::time(), before);
}

// The back key on the menu asks before leaving the game: pressed again, or
// answered "stay", the player stays; "leave" closes the game.
TEST(MenuBack, TheMenuAsksBeforeLeavingTheGame) {
  Game game(scenes::kMenu);
  game.RunFor(3.5);  // the menu has shown itself
  SDL_FlushEvent(SDL_QUIT);
  const auto quitAsked = [] { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0; };
  game.session().input().PressKey(KeyCode::Escape);
  game.RunFor(0.1);
  EXPECT_TRUE(Shown(ObjectRef(game.Find("Canvas/Leave"))));
  EXPECT_FALSE(quitAsked());
  game.session().input().PressKey(KeyCode::Escape);
  game.RunFor(0.1);
  EXPECT_FALSE(Shown(ObjectRef(game.Find("Canvas/Leave")))) << "back again stays";
  game.session().input().PressKey(KeyCode::Escape);
  game.RunFor(0.1);
  game.Picture("menu_leave");
  game.Tap("Canvas/Leave/Card/Stay");
  EXPECT_FALSE(Shown(ObjectRef(game.Find("Canvas/Leave"))));
  EXPECT_FALSE(quitAsked());
  game.session().input().PressKey(KeyCode::Escape);
  game.RunFor(0.1);
  game.Tap("Canvas/Leave/Card/Leave");
  EXPECT_TRUE(quitAsked());
  SDL_FlushEvent(SDL_QUIT);
}

// The settings' switches: each shows its state, turns it over on a tap and
// keeps it in the store; the full-screen one asks for the whole screen.
TEST(Settings, EachSwitchTurnsItsSettingOverAndKeepsIt) {
  Options english;
  english.lang = "en";
  Game game(scenes::kMenu, "", "", english);
  game.RunFor(3.5);
  game.Tap("Canvas/SettingsButton/Button");
  game.RunFor(0.5);
  game.Picture("settings");
  struct Case {
    const char* path;
    const char* key;
    const char* before;
    const char* after;
  };
  for (const Case& c : {Case{"Canvas/Settings/Card/ReduceMotion", prefs::kReduceMotion, "REDUCE MOTION: OFF", "REDUCE MOTION: ON"},
                        Case{"Canvas/Settings/Card/Fullscreen", prefs::kFullscreen, "FULL SCREEN: OFF", "FULL SCREEN: ON"},
                        Case{"Canvas/Settings/Card/Vibration", prefs::kVibration, "VIBRATION: ON", "VIBRATION: OFF"}}) {
    SCOPED_TRACE(c.path);
    const std::string caption = std::string(c.path) + "/Label";
    EXPECT_EQ(game.Get<Text>(caption)->text(), c.before);
    EXPECT_FALSE(PlayerPrefs::HasKey(c.key));
    game.Tap(c.path);
    EXPECT_EQ(game.Get<Text>(caption)->text(), c.after);
    EXPECT_EQ(PlayerPrefs::GetInt(c.key), std::string(c.after).ends_with("ON") ? 1 : 0);
  }
  EXPECT_TRUE(device::fullscreen());
  game.Tap("Canvas/Settings/Card/Fullscreen");
  EXPECT_FALSE(device::fullscreen());

  // The volume: the slider saves it and shows it in per cent.
  game.Get<Slider>("Canvas/Settings/Card/Volume")->SetValue(0.25f);
  EXPECT_EQ(game.Get<Text>("Canvas/Settings/Card/Percent")->text(), "25%");
  EXPECT_EQ(PlayerPrefs::GetFloat(prefs::kVolume), 0.25f);

  // The version under a finger: a short touch does nothing, two seconds
  // open the developer panel.
  const Vector2 version{640, 559};  // the middle of its line on the card, at 16:9
  game.session().input().QueuePointer(1, Input::kDown, version);
  game.RunFor(1.0);
  game.session().input().QueuePointer(1, Input::kUp, version);
  game.RunFor(1.5);
  EXPECT_EQ(game.Scene(), scenes::kMenu);
  game.session().input().QueuePointer(1, Input::kDown, version);
  game.RunFor(2.7);
  EXPECT_EQ(game.Scene(), scenes::kDeveloper);
}

TEST(MenuButtons, TheStoryAndArenaButtonsShowAndHideTheirChoices) {
  Game game(scenes::kMenu);
  game.RunFor(3.5);  // the menu's canvases are up
  MenuHistory* menu = game.engine().FindObjectOfType<MenuHistory>();
  ASSERT_NE(menu, nullptr);
  struct Case {
    const char* what;
    bool story;          // Pokaz, else PokazArena
    bool first, second;  // shown before
    bool firstAfter, secondAfter;
  };
  const Case cases[] = {
      {"story: both hidden, both show", true, false, false, true, true},
      {"story: both shown, both hide", true, true, true, false, false},
      {"story: only the second shown, both hide", true, false, true, false, false},
      {"arena: both hidden, the first alone shows", false, false, false, true, false},
      {"arena: the second alone shown, both hide", false, false, true, false, false},
      {"arena: the first shown, it hides", false, true, false, false, false},
  };
  for (const Case& c : cases) {
    ObjectRef& a = c.story ? menu->knopka1 : menu->knopka3;
    ObjectRef& b = c.story ? menu->knopka2 : menu->knopka4;
    a->SetActive(c.first);
    b->SetActive(c.second);
    c.story ? menu->Pokaz() : menu->PokazArena();
    EXPECT_EQ(a->activeSelf(), c.firstAfter) << c.what;
    EXPECT_EQ(b->activeSelf(), c.secondAfter) << c.what;
  }
}

TEST(DeveloperPanel, CoinsComeFromItsOwnCopyAndUnlockAllWritesTheLevelsInOrder) {
  TempDir dir;
  const std::string store = dir.File("prefs.db");
  {
    Game game(scenes::kDeveloper, store);
    game.session().prefs().SetInt(prefs::kCoin, 7);
  }
  Game game(scenes::kDeveloper, store);
  Delete* panel = game.engine().FindObjectOfType<Delete>();
  ASSERT_NE(panel, nullptr);
  panel->Dobavka();
  panel->Dobavka();
  EXPECT_EQ(game.session().prefs().GetInt(prefs::kCoin), 2007);
  // Erased, the panel still holds its copy: the next +1000 writes from it.
  panel->DeleteAll();
  EXPECT_FALSE(game.session().prefs().HasKey(prefs::kCoin));
  panel->Dobavka();
  EXPECT_EQ(game.session().prefs().GetInt(prefs::kCoin), 3007);

  // Unlock all: the 66 keys, in level order.
  std::FILE* trace = std::tmpfile();
  ASSERT_NE(trace, nullptr);
  game.session().prefs().TraceTo(trace);
  panel->OpenLevel();
  game.session().prefs().TraceTo(nullptr);
  std::rewind(trace);
  std::vector<std::string> written;
  char line[256];
  while (std::fgets(line, sizeof line, trace)) {
    const std::string text = line;
    // "w i 3 Season1.1.1": a write of an int.
    const size_t space = text.rfind(' ');
    if (text.rfind("w i 3 ", 0) == 0 && space != std::string::npos) written.push_back(text.substr(space + 1, text.size() - space - 2));
  }
  std::fclose(trace);
  EXPECT_EQ(written, std::vector<std::string>(prefs::AllLevelKeys().begin(), prefs::AllLevelKeys().end()));
  for (const std::string& key : prefs::AllLevelKeys()) EXPECT_EQ(game.session().prefs().GetInt(key), 3) << key;
}

TEST(LevelSelection, LevelsOpenOneAfterAnotherAsTheyAreWonWithThreeStars) {
  struct Case {
    const char* what;
    std::map<std::string, int> stored;
    std::vector<std::string> open, locked;
  };
  const Case cases[] = {
      {"a fresh store: the first level of each part of season 1", {},
       {"Season1/Season1.1.1"}, {"Season1/Season1.1.2", "Season2/Season2.1.2"}},
      {"level 1 won: level 2 opens", {{"Season1.1.1", 3}}, {"Season1/Season1.1.2"}, {"Season1/Season1.1.3"}},
      {"one or two stars are not a win", {{"Season1.1.1", 1}, {"Season1.1.2", 2}}, {}, {"Season1/Season1.1.2", "Season1/Season1.1.3"}},
      {"the last of season 1 won: season 2 opens", {{"Season1.2.11", 3}}, {"Tab2"}, {"Tab3"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string store = dir.File("prefs.db");
    {
      Game write(scenes::kDeveloper, store);
      for (const auto& [key, value] : c.stored) write.session().prefs().SetInt(key, value);
    }
    Game game(scenes::kLevelSelection, store);
    game.RunFor(0.1);
    for (const std::string& path : c.open) EXPECT_TRUE(game.Usable("Canvas/" + path)) << c.what << ": " << path;
    for (const std::string& path : c.locked) EXPECT_FALSE(game.Usable("Canvas/" + path)) << c.what << ": " << path;
  }

  // After unlock-all every level is open.
  TempDir dir;
  const std::string store = dir.File("prefs.db");
  {
    Game write(scenes::kDeveloper, store);
    write.engine().FindObjectOfType<Delete>()->OpenLevel();
  }
  Game game(scenes::kLevelSelection, store);
  game.RunFor(0.1);
  for (size_t i = 0; i < prefs::AllLevelKeys().size(); ++i) {
    const std::string& key = prefs::AllLevelKeys()[i];
    EXPECT_TRUE(game.Usable("Canvas/Season" + std::to_string(i / 22 + 1) + "/" + key)) << key;
  }
}

// Stars read at a glance: a won level's are bright against the tray they sit
// in, an unplayed level's are dim shapes close to it.
TEST(LevelSelection, LitStarsShineAndUnlitOnesReadAsEmpty) {
  TempDir dir;
  const std::string store = dir.File("prefs.db");
  {
    Game write(scenes::kDeveloper, store);
    write.session().prefs().SetInt("Season1.1.1", 3);
  }
  Game game(scenes::kLevelSelection, store);
  game.RunFor(0.2);
  auto luminance = [&](const std::string& path) {
    const Rect r = game.Get<RectTransform>(path)->ScreenRect();
    const Color c = game.session().renderer().PixelAt(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2));
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
  };
  auto trayEdge = [&](const std::string& path) {
    const Rect r = game.Get<RectTransform>(path)->ScreenRect();
    const Color c = game.session().renderer().PixelAt(static_cast<int>(r.x + 4), static_cast<int>(r.y + r.h / 2));
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
  };
  const float lit = luminance("Canvas/Season1/Season1.1.1/Stars/Star2");
  const float unlit = luminance("Canvas/Season1/Season1.1.2/Stars/Star2");
  const float tray = trayEdge("Canvas/Season1/Season1.1.2/Stars");
  game.Picture("level_stars");
  EXPECT_GT(lit - tray, 0.45f) << "a lit star is bright on its tray";
  EXPECT_LT(unlit - tray, 0.12f) << "an unlit star is hardly more than the tray";
  EXPECT_LT(unlit, 0.3f);
}

// A player's way: the menu, the story button, the level selection, the first
// level (here a short map of that name, won by walking to its exit), the win
// panel's way back to the level selection, where the level has its stars and
// the second level is open.
TEST(PlayerWay, FromTheMenuIntoTheFirstLevelAndBackWithItWon) {
  TempDir dir;
  std::filesystem::copy_file(std::string(GRIDBLAST_SOURCE_DIR) + "/assets/levels/gridblast.tsj", dir.File("gridblast.tsj"));
  WriteBytes(dir.File("Season1.1.1.tmj"),
             TinyMapJson(kOpenLevel, {}, "[{\"name\":\"keyName\",\"type\":\"string\",\"value\":\"Season1.1.1\"}]"));
  WriteBytes(dir.File("way.txt"),
             "at 3.5 click Canvas/Roads/Story\n"
             "at 4.0 click Canvas/Roads/StoryChoices/Levels\n"
             "at 5.0 click Canvas/Season1/Season1.1.1\n"
             "at 6.0 click @GameManager.startButton\n"
             "at 7.5 stick 1 1 0\n"
             "at 13.0 click Canvas/PanelWin/Card/Win2\n");
  Debug::SetEcho(false);
  Options options;
  options.headless = true;
  options.level = dir.File("Season1.1.1.tmj");  // stands in for the first level, in its place
  options.scene = "";
  options.prefs = dir.File("prefs.db");
  options.script = dir.File("way.txt");
  Session session(options);
  ASSERT_TRUE(session.Start()) << session.error();
  // The map is the first scene when given; start at the menu as a player
  // does (the level's start panel had time stand still for its one frame).
  SceneManager::LoadScene(scenes::kMenu);
  session.Frame(Session::kHeadlessFrameSeconds);
  Time::SetTimeScale(1.0f);
  session.RunFor(14.0);
  ASSERT_FALSE(session.failed()) << session.error();
  EXPECT_EQ(SceneManager::GetActiveScene().name, scenes::kLevelSelection);
  EXPECT_EQ(session.prefs().GetInt("Season1.1.1"), 3);
  const GameObject* next = session.engine().FindByPath("Canvas/Season1/Season1.1.2");
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->GetComponent<Button>()->interactable());
}

}  // namespace
}  // namespace gb::testing

namespace gb::testing {
namespace {

// The volume as the shipped menu keeps it: its slider sits on the settings
// card, hidden until the player opens it, and still the menu's first frame
// applies and saves the volume the slider shows.
TEST(Volume, TheShippedMenuSavesItsVolumeUnopenedAndTheLevelsPlayAtIt) {
  TempDir dir;
  const std::string store = dir.File("prefs.db");
  {
    Game menu(scenes::kMenu, store);
    menu.RunFor(0.1);
    EXPECT_FLOAT_EQ(menu.session().prefs().GetFloat(prefs::kVolume), 0.5f) << "a fresh install saves 0.5";
    EXPECT_FLOAT_EQ(menu.Get<AudioSource>("MainTheme")->volume(), 0.5f);
    // On into a level by the menu's own road.
    menu.RunFor(3.4);
    menu.Tap("Canvas/Roads/Story");
    menu.RunFor(0.1);
    menu.Tap("Canvas/Roads/StoryChoices/Continue");
    menu.RunFor(0.7);
    ASSERT_EQ(menu.Scene(), prefs::AllLevelKeys()[0]);
    menu.RunFor(0.1);
    HistoryFonSound* music = HistoryFonSound::Instance.get();
    ASSERT_NE(music, nullptr);
    EXPECT_FLOAT_EQ(music->GetComponent<AudioSource>()->volume(), 0.0f) << "silent behind the start panel";
    GameManager::instance->ClosePanelStart();
    menu.RunFor(0.1);
    EXPECT_FLOAT_EQ(music->GetComponent<AudioSource>()->volume(), 0.25f) << "the level's music at half the volume";
    EXPECT_TRUE(music->GetComponent<AudioSource>()->isPlaying());
    EXPECT_FLOAT_EQ(SoundBylk::Instance->GetComponent<AudioSource>()->volume(), 0.3f);
    EXPECT_FLOAT_EQ(SounFinal::Instance->GetComponent<AudioSource>()->volume(), 0.5f);
  }
  {
    Game write(scenes::kDeveloper, store);
    write.session().prefs().SetFloat(prefs::kVolume, 0.0f);
  }
  Game menu(scenes::kMenu, store);
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_EQ(menu.Get<AudioSource>("MainTheme")->volume(), 0.0f) << "frame " << frame;
    menu.session().Frame(Session::kHeadlessFrameSeconds);
  }
  EXPECT_EQ(menu.session().prefs().GetFloat(prefs::kVolume), 0.0f);
  EXPECT_EQ(menu.Get<Text>("Canvas/Settings/Card/Percent")->text(), "0%");
}

}  // namespace
}  // namespace gb::testing

namespace gb::testing {
namespace {

// The last level's NEXT ends the story on a card of its own and goes on to
// the level selection; the arenas after it in the build order are not the
// story's next level.
TEST(StoryEnd, TheLastLevelsNextShowsTheStorysCloseAndLeadsToTheLevels) {
  Options noAds;
  noAds.ads = "fill=0";
  {
    Game game(prefs::AllLevelKeys().back(), "", "", noAds);
    game.RunFor(0.1);
    GameManager* manager = GameManager::instance.get();
    ASSERT_NE(manager, nullptr);
    manager->ClosePanelStart();
    SetShown(manager->panelWin, true);
    manager->Final();
    game.RunFor(4.1);
    game.Tap("Canvas/PanelWin/Card/Win1");
    game.RunFor(1.0);
    EXPECT_EQ(game.Scene(), prefs::AllLevelKeys().back());
    ASSERT_TRUE(Shown(game.Find("Canvas/PanelStoryEnd")));
    game.Picture("story_end");
    game.Tap("Canvas/PanelStoryEnd/Card/Levels");
    game.RunFor(0.6);
    EXPECT_EQ(game.Scene(), scenes::kLevelSelection);
  }

  // Any other level's NEXT is the next level.
  Game other(prefs::AllLevelKeys()[21]);
  other.RunFor(0.1);
  GameManager::instance->ClosePanelStart();
  SetShown(GameManager::instance->panelWin, true);
  GameManager::instance->Final();
  other.RunFor(4.1);
  EXPECT_EQ(other.Find("Canvas/PanelStoryEnd"), nullptr);
  other.Tap("Canvas/PanelWin/Card/Win1");
  other.RunFor(0.6);
  EXPECT_EQ(other.Scene(), prefs::AllLevelKeys()[22]);
}

}  // namespace
}  // namespace gb::testing

namespace gb::testing {
namespace {

// A player who opened the wrong level leaves from its start panel, by the
// back key or the card's own button, to where the level was chosen.
TEST(StartPanel, BackLeadsToWhereTheLevelWasChosen) {
  struct Case {
    const char* what;
    std::string scene;
    std::string script;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"the back key in a level", prefs::AllLevelKeys()[3], "at 0.3 key escape\n", scenes::kLevelSelection},
      {"the card's button in a level", prefs::AllLevelKeys()[3], "at 0.3 click Canvas/PanelStart/Card/Back\n",
       scenes::kLevelSelection},
      {"the back key in an arena", scenes::kArenaTwo1, "at 0.3 key escape\n", scenes::kTwoPlayerSelection},
      {"the card's button in a three-player arena", scenes::kArenaThree2, "at 0.3 click Canvas/PanelStart/Card/Back\n",
       scenes::kThreePlayerSelection},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteBytes(dir.File("back.txt"), c.script);
    Options options;
    options.script = dir.File("back.txt");
    Game game(c.scene, "", "", options);
    game.RunFor(0.2);
    ASSERT_TRUE(Shown(GameManager::instance->panelStart));
    game.RunFor(0.5);
    EXPECT_EQ(game.Scene(), c.scene) << "the click sounds first";
    game.RunFor(0.4);
    EXPECT_EQ(game.Scene(), c.expected);
  }
}

}  // namespace
}  // namespace gb::testing

namespace gb::testing {
namespace {

// The first level teaches a new player one step at a time, for the device in
// use, and once it is won with the hints they never come again.
TEST(FirstLevel, HintsTeachOneStepAtATimeAndNeverComeAgainOnceWon) {
  TempDir dir;
  const std::string store = dir.File("prefs.db");
  Options english;
  english.lang = "en";
  english.ads = "fill=0";
  {
    Game game(prefs::AllLevelKeys()[0], store, "", english);
    game.RunFor(0.1);
    LevelHints* hints = game.engine().FindObjectOfType<LevelHints>();
    ASSERT_NE(hints, nullptr);
    EXPECT_FALSE(Shown(hints->card)) << "not over the start panel";
    GameManager::instance->ClosePanelStart();
    // A finger on the screen: the touch controls' words.
    game.session().input().QueuePointer(1, Input::kDown, {200, 400});
    game.session().input().QueuePointer(1, Input::kUp, {200, 400});
    game.RunFor(0.1);
    ASSERT_TRUE(Shown(hints->card));
    EXPECT_EQ(hints->text->text(), "Drag a finger on the left to walk");
    game.session().input().PressKey(KeyCode::LeftShift);  // a key: the keyboard's
    game.RunFor(0.1);
    EXPECT_EQ(hints->text->text(), "Walk with W A S D");
    game.Picture("hint_walk");

    Joystick* stick = game.Get<Joystick>("Canvas/Joystick1");
    stick->SetScriptedValue({1, 0});
    game.RunFor(1.0);
    stick->SetScriptedValue({0, 0});
    game.RunFor(0.1);
    EXPECT_EQ(hints->step(), LevelHints::Step::kBomb);
    EXPECT_EQ(hints->text->text(), "Space drops a bomb. Then run!");
    game.session().input().PressKey(KeyCode::Space);
    game.RunFor(0.1);
    EXPECT_EQ(hints->text->text(), "Blow up every ghost");

    for (const ObjectRef& ghost : GameManager::instance->ghost) ghost->SetActive(false);
    game.RunFor(0.1);
    EXPECT_EQ(hints->text->text(), "The exit is open: reach it!");
    SetShown(GameManager::instance->panelWin, true);
    GameManager::instance->Final();
    game.RunFor(0.1);
    EXPECT_FALSE(Shown(hints->card));
  }
  Game again(prefs::AllLevelKeys()[0], store, "", english);
  again.RunFor(0.1);
  EXPECT_EQ(again.engine().FindObjectOfType<LevelHints>(), nullptr) << "won with the hints: they never come again";
}

}  // namespace
}  // namespace gb::testing
