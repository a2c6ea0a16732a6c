// The game played by keys alone and by a gamepad alone: the focus starts on
// each screen's main action, moves by the layout, presses with Return, Space
// or A, and Escape or B go back; no click anywhere.

#include <functional>

#include <gtest/gtest.h>

#include <SDL.h>

#include "game/foundation/pref_keys.h"
#include "game/level/game_manager.h"
#include "game/level/scene_names.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "tests/support/game_run.h"
#include "tests/support/virtual_pad.h"

namespace gb::testing {
namespace {

// Takes one fixed route through the screens and reads the scene and the focus after the steps,
// once per kind of device. The route itself knows no device: it hands each Step to a callback, and
// each test supplies a callback that turns the Step into a key press or a pad button. Go runs the
// game a little after each step, so the next one acts on the focus the last one left. Both
// callbacks cast Step to an index into their own table, so the order of these values must match
// the order of both tables.
enum class Step { kUp, kDown, kLeft, kRight, kPress, kBack };

// One walk through the game, by whatever device makes the steps.
class Walk : public ::testing::Test {
 protected:
  void Start(const std::string& scene) {
    Options options;
    options.ads = "fill=0";  // no ad comes between the screens
    // The store lies in the fixture's temporary directory, so the walk begins without saved
    // progress.
    game = std::make_unique<GameRun>(scene, dir.File("prefs.db"), "", options);
    game->RunFor(0.1);
  }
  // A missing focus becomes a text, so it can be compared like a path; during play that is the
  // expected answer.
  std::string Focused() {
    GameObject* f = game->session().ui().focused();
    return f ? f->path() : "(none)";
  }
  // The steps, then the scene it ends on and where the focus is.
  void Go(const std::function<void(Step)>& make, std::initializer_list<Step> steps) {
    for (Step s : steps) {
      make(s);
      // Without time between steps, a press could act on the control focused before the last move.
      game->RunFor(0.1);
    }
  }
  // The scene checks are ASSERTs because the steps after them make sense on that screen alone; a
  // failure ends the walk at once. The last check is an EXPECT, as nothing follows it.
  void WalkThroughTheGame(const std::function<void(Step)>& make) {
    Start(scenes::kMenu);
    EXPECT_EQ(Focused(), "Canvas/Skip") << "until the menu shows, a press shows it";
    Go(make, {Step::kPress});
    EXPECT_EQ(Focused(), "Canvas/Roads/Story") << "the menu's main action";
    // The press on Story leads to its choices, and one step right from there is Levels.
    Go(make, {Step::kPress, Step::kRight});
    EXPECT_EQ(Focused(), "Canvas/Roads/StoryChoices/Levels");
    Go(make, {Step::kPress});
    // A change of scene gets 0.6 s on top of the 0.1 s that Go has already run.
    game->RunFor(0.6);
    ASSERT_EQ(game->Scene(), scenes::kLevelSelection);
    EXPECT_EQ(Focused(), "Canvas/Season1/Season1.1.1") << "the newest open level";
    Go(make, {Step::kPress});
    game->RunFor(0.6);
    // With nothing saved, the newest open level is the first of the level keys.
    ASSERT_EQ(game->Scene(), prefs::AllLevelKeys()[0]);
    EXPECT_EQ(Focused(), "Canvas/PanelStart/Card/Close") << "PLAY";
    Go(make, {Step::kPress});
    EXPECT_FALSE(Shown(GameManager::instance->panelStart));
    EXPECT_EQ(Focused(), "(none)") << "in play the keys steer the player";
    Go(make, {Step::kBack});
    EXPECT_EQ(Focused(), "Canvas/PanelExit/Card/Resume") << "the pause panel";
    Go(make, {Step::kDown, Step::kDown});
    EXPECT_EQ(Focused(), "Canvas/PanelExit/Card/Levels");
    Go(make, {Step::kPress});
    game->RunFor(0.6);
    ASSERT_EQ(game->Scene(), scenes::kLevelSelection);
    Go(make, {Step::kBack});
    game->RunFor(0.6);
    ASSERT_EQ(game->Scene(), scenes::kMenu);

    // The shop, and back.
    Go(make, {Step::kPress, Step::kDown});
    EXPECT_EQ(Focused(), "Canvas/Roads/Arena");
    Go(make, {Step::kDown});
    EXPECT_EQ(Focused(), "Canvas/ShopButton/Button");
    Go(make, {Step::kPress});
    game->RunFor(0.6);
    ASSERT_EQ(game->Scene(), scenes::kShop);
    EXPECT_EQ(Focused(), "Canvas/Play") << "on to the levels";
    Go(make, {Step::kLeft, Step::kUp});
    // Any item of the list will do, so just the start of its path is compared.
    EXPECT_NE(Focused().find("Canvas/ShopPanel/List/Content/Item"), std::string::npos) << Focused();
    Go(make, {Step::kBack});
    game->RunFor(0.6);
    ASSERT_EQ(game->Scene(), scenes::kMenu);

    // The wheel, and back.
    Go(make, {Step::kPress, Step::kDown, Step::kDown, Step::kRight});
    EXPECT_EQ(Focused(), "Canvas/WheelButton/Button");
    Go(make, {Step::kPress});
    game->RunFor(0.6);
    ASSERT_EQ(game->Scene(), scenes::kWheel);
    Go(make, {Step::kBack});
    game->RunFor(0.6);
    EXPECT_EQ(game->Scene(), scenes::kMenu);
  }
  // Declared before the game, so it is destroyed after it: the directory outlives the session that
  // keeps its store there.
  TempDir dir;
  std::unique_ptr<GameRun> game;
};

TEST_F(Walk, ByKeysAloneFromTheMenuIntoALevelThroughTheShopAndTheWheelAndBack) {
  WalkThroughTheGame([this](Step s) {
    // In the order of Step: kPress is 4 and picks Return, kBack is 5 and picks Escape.
    const KeyCode keys[] = {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::Return,
                            KeyCode::Escape};
    game->session().input().PressKey(keys[static_cast<int>(s)]);
  });
}

TEST_F(Walk, ByAGamepadAloneTheSameWay) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "a browser's SDL maps every pad by the browser's standard layout, whose d-pad buttons are not "
                  "those of SDL's virtual pad";
#endif
  VirtualPad pad;
  if (!pad.ok()) GTEST_SKIP() << "no virtual gamepads here: " << SDL_GetError();
  WalkThroughTheGame([this, &pad](Step s) {
    // The session is created inside the walk, so the pad can be announced no earlier than the
    // first step. Counting waiting and joined pads together keeps a pad that has moved from one
    // state to the other from being announced again.
    if (game->session().input().waitingPads() + game->session().input().joinedPads() == 0) {
      SDL_Event added{};
      added.type = SDL_CONTROLLERDEVICEADDED;
      // For this event SDL expects a device index in this field, not an instance id.
      added.cdevice.which = pad.index();
      game->session().input().HandleEvent(added);
      game->RunFor(0.05);
    }
    const SDL_GameControllerButton buttons[] = {SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                                SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                                                SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B};
    const SDL_GameControllerButton b = buttons[static_cast<int>(s)];
    pad.Press(b, true);
    // The button stays down for 0.05 s so that the game sees it held; the release is seen during
    // the 0.1 s that Go runs next.
    game->RunFor(0.05);
    pad.Press(b, false);
  });
}

}  // namespace
}  // namespace gb::testing
