// A player on the grid, as a player meets it: the stick, walls, stopping,
// blasts, the exit.

#include <set>

#include "game/player/feedback.h"
#include "game/foundation/sound_players.h"
#include "game/player/movement_controller.h"
#include "platform/physics/collider.h"
#include "tests/support/level_session.h"

namespace gb::testing {
namespace {

const std::vector<std::string> kOpenRoom = {
    "#######",
    "#.....#",
    "#.....#",
    "#..1..#",
    "#.....#",
    "#.....#",
    "#######",
};

// One step of the table below: the stick's value, the direction it must give, and the renderer
// that must show.
struct Stick {
  Vector2 value;
  Vector2 direction;
  const char* renderer;  // the one enabled afterwards
};

TEST(PlayerMovement, TheStickPicksOneOfFourDirectionsInAStrictOrder) {
  // The rows run in order on one player, and that order matters. The last three give no direction,
  // so they expect "Left" only because the row before them turned the player that way.
  const std::vector<Stick> cases = {
      {{0, 1}, Vector2::up(), "Up"},
      {{1, 0}, Vector2::right(), "Right"},
      {{0, -1}, Vector2::down(), "Down"},
      {{-1, 0}, Vector2::left(), "Left"},
      {{0.3f, 0.9f}, Vector2::up(), "Up"},
      {{0.9f, -0.3f}, Vector2::right(), "Right"},
      {{-0.2f, -0.9f}, Vector2::down(), "Down"},
      {{-0.9f, 0.3f}, Vector2::left(), "Left"},
      // The exact diagonals.
      {{0.5f, -0.5f}, Vector2::down(), "Down"},
      {{-0.5f, 0.5f}, Vector2::left(), "Left"},
      {{0.5f, 0.5f}, Vector2::zero(), "Left"},    // stops, facing as before
      {{-0.5f, -0.5f}, Vector2::zero(), "Left"},
      {{0, 0}, Vector2::zero(), "Left"},
  };
  LevelSession level(TinyMapJson(kOpenRoom));
  ASSERT_TRUE(level.Start());
  auto* movement = level.Get<MovementController>("Player1");
  auto* stick = level.Get<Joystick>("Canvas/Joystick1");
  ASSERT_TRUE(movement && stick);
  for (const Stick& test : cases) {
    SCOPED_TRACE(std::to_string(test.value.x) + "," + std::to_string(test.value.y));
    stick->SetScriptedValue(test.value);
    level.Frames(1);
    EXPECT_EQ(movement->direction, test.direction);
    // Goes through all four renderers, so a second one left enabled would fail as well as a
    // missing one.
    for (const char* facing : {"Up", "Down", "Left", "Right"}) {
      auto* renderer = level.Get<AnimatedSpriteRenderer>(std::string("Player1/") + facing);
      EXPECT_EQ(renderer->enabled(), std::string(facing) == test.renderer) << facing;
      if (renderer->enabled()) {
        // A player that stands still keeps its facing renderer, switched to idle.
        EXPECT_EQ(renderer->idle, test.direction.IsZero());
      }
    }
  }
}

TEST(PlayerMovement, AWallStopsThePlayer) {
  LevelSession level(TinyMapJson({"#######", "#1....#", "#######"}));
  ASSERT_TRUE(level.Start());
  level.Get<Joystick>("Canvas/Joystick1")->SetScriptedValue({1, 0});
  // Time enough for 10 units, far more than the corridor has, so only the wall can end the walk.
  level.RunFor(2.0);
  const Vector3 at = level.Find("Player1")->transform.position();
  // The wall's centre at 6, less 0.5 for half its cell, less 0.44 for the player's reach: 5.06.
  EXPECT_NEAR(at.x, 6.0f - 0.5f - 0.44f, 0.02f) << "against the wall at x = 6";
  EXPECT_NEAR(at.y, 1.0f, 0.001f);
}

TEST(PlayerMovement, ReleasingTheStickStopsAtTheNextStepAndTheAnimationRestsAtItsNext) {
  LevelSession level(TinyMapJson({"##########", "#1.......#", "##########"}));
  ASSERT_TRUE(level.Start());
  auto* stick = level.Get<Joystick>("Canvas/Joystick1");
  auto* right = level.Get<AnimatedSpriteRenderer>("Player1/Right");
  stick->SetScriptedValue({1, 0});
  level.RunFor(0.5);
  EXPECT_NE(right->spriteRenderer()->sprite, right->idleSprite()) << "walking frames while moving";
  stick->SetScriptedValue({0, 0});
  level.Frames(1);  // the frame reads the stick; the next physics step moves by nothing
  level.Frames(2);
  const float stoppedAt = level.Find("Player1")->transform.position().x;
  // The idle flag changes at once, but the picture waits for the animation's next step. That is
  // why the sprite is compared only after another half second.
  EXPECT_TRUE(right->idle);
  level.RunFor(0.5);
  // Compared exactly: once stopped, the player must not drift at all.
  EXPECT_EQ(level.Find("Player1")->transform.position().x, stoppedAt);
  EXPECT_EQ(right->spriteRenderer()->sprite, right->idleSprite()) << "the still sprite after the next frame step";
  // Half a second at 5 units a second from x = 1 gives 3.5; the margin covers a step or two of
  // movement.
  EXPECT_NEAR(stoppedAt, 1.0f + 0.5f * 5.0f, 0.15f);
}

TEST(PlayerMovement, ABlastKillsButThePlayerStandsForOneAndAQuarterSeconds) {
  LevelSession level(TinyMapJson(kOpenRoom));
  ASSERT_TRUE(level.Start());
  // The delays are the game's own time; a death's hold, of the frame's own
  // time, would stretch them here (it is tested on its own).
  Feedback::Instance->holdSeconds = 0;
  level.Frames(2);
  GameObject* player = level.Find("Player1");
  auto* death = level.Get<AnimatedSpriteRenderer>("Player1/Death");
  auto* steps = level.Get<AudioSource>("Sounds/Death");
  auto* music = level.Get<AudioSource>("Sounds/LevelMusic");
  ASSERT_TRUE(music->isPlaying());

  // Puts a trigger box on the Explosion layer where the player stands now, without a bomb or a
  // fuse. It stays until the test destroys it.
  auto blast = [&] {
    GameObject* segment = level.engine().CreateObject("Blast");
    segment->layer = LayerMask::NameToLayer("Explosion");
    segment->transform.SetPosition(player->transform.position());
    auto* box = segment->AddComponent<BoxCollider2D>();
    box->size = {0.8f, 0.8f};
    box->SetIsTrigger(true);
    return segment;
  };
  GameObject* first = blast();
  level.Frames(3);
  // The hit turns off the player's control and swaps the walking renderer for the death one.
  EXPECT_FALSE(player->GetComponent<MovementController>()->enabled());
  EXPECT_TRUE(death->enabled());
  EXPECT_FALSE(level.Get<AnimatedSpriteRenderer>("Player1/Down")->enabled());
  EXPECT_EQ(steps->plays(), 1);
  EXPECT_FALSE(music->isPlaying()) << "the level music stops";
  const Sprite firstFrame = death->spriteRenderer()->sprite;

  // Takes the first blast away, so the next one is a fresh contact.
  level.engine().DestroyImmediate(first);
  level.RunFor(0.5);
  blast();  // a second blast while dying: the sound again, a second timer
  level.Frames(3);
  EXPECT_EQ(steps->plays(), 2);
  EXPECT_NE(death->spriteRenderer()->sprite, firstFrame) << "the death animation runs";
  // Counted from the first blast: 0.05 + 0.5 + 0.05 + 0.6 = 1.2 s, just short of the 1.25 s a
  // dying player stands. The 0.1 s below goes just past it, so the second blast has not put off
  // the end.
  level.RunFor(0.6);
  EXPECT_TRUE(player->activeSelf()) << "still there 1.2 s after the hit";
  level.RunFor(0.1);
  EXPECT_FALSE(player->activeSelf()) << "gone 1.3 s after the hit";
  // Goes past the second blast's own 1.25 s as well; when that runs out, the player must still be
  // gone.
  level.RunFor(1.0);
  EXPECT_FALSE(player->activeSelf());
}

TEST(PlayerMovement, TheExitEndsTheLevelAndThePlayerLeaves) {
  LevelSession level(TinyMapJson({"######", "#1..E#", "######"}));
  ASSERT_TRUE(level.Start());
  level.Get<Joystick>("Canvas/Joystick1")->SetScriptedValue({1, 0});
  // The exit on x = 4 is 3 units away, about 0.6 s of walking, so the player is already standing
  // on it and waiting when this ends.
  level.RunFor(0.9);
  EXPECT_TRUE(level.Find("Player1")->activeSelf()) << "the exit opens 1 s in, the map having no ghost";
  // Now 1.2 s in, past the opening: a player who was there before the exit opened must leave too.
  level.RunFor(0.3);
  EXPECT_FALSE(level.Find("Player1")->activeSelf());
  EXPECT_FALSE(level.Get<AudioSource>("Sounds/LevelMusic")->isPlaying());
}

TEST(PlayerMovement, ASpeedSetOnTheMapChangesHowFastThatPlayerWalks) {
  LevelSession level(TinyMapJson({"############", "#1.........#", "#2.........#", "############"},
                                 {{1, "{\"name\":\"speed\",\"type\":\"float\",\"value\":8}"}}));
  ASSERT_TRUE(level.Start());
  EXPECT_EQ(level.Get<MovementController>("Player1")->speed, 8.0f);
  // The property belongs to player 1 alone, so player 2 keeps the usual speed.
  EXPECT_EQ(level.Get<MovementController>("Player2")->speed, 5.0f);
  level.Get<Joystick>("Canvas/Joystick1")->SetScriptedValue({1, 0});
  level.Get<Joystick>("Canvas/Joystick2")->SetScriptedValue({1, 0});
  level.RunFor(0.5);
  // Half a second at 8 units a second is 4 units; at 5 it is 2.5.
  EXPECT_NEAR(level.Find("Player1")->transform.position().x - 1.0f, 4.0f, 0.2f);
  EXPECT_NEAR(level.Find("Player2")->transform.position().x - 1.0f, 2.5f, 0.2f);
}

TEST(PlayerMovement, PlayersPassThroughOneAnotherAndNobodyIsShoved) {
  LevelSession level(TinyMapJson({"#########", "#1..2...#", "#########"}));
  ASSERT_TRUE(level.Start());
  level.Get<Joystick>("Canvas/Joystick1")->SetScriptedValue({1, 0});
  level.RunFor(2.0);
  // The far wall on x = 8 gives 7.06, beyond player 2 on x = 4, so player 1 can only have got here
  // by passing through.
  EXPECT_NEAR(level.Find("Player1")->transform.position().x, 8.0f - 0.5f - 0.44f, 0.02f) << "through to the far wall";
  EXPECT_EQ(level.Find("Player2")->transform.position().xy(), Vector2(4, 1)) << "the idle player stays where it stood";
}

TEST(PlayerMovement, WithoutASavedChoiceEveryPlayerHasALookOfItsOwn) {
  LevelSession level(TinyMapJson({"#######", "#1.2.3#", "#######"}));
  ASSERT_TRUE(level.Start());
  level.Frames(1);
  // A set keeps equal names once, so a size of 3 means that no two players share a look.
  std::set<std::string> looks;
  for (const char* player : {"Player1", "Player2", "Player3"}) {
    looks.insert(level.Get<SpriteRenderer>(std::string(player) + "/Down")->sprite.name());
  }
  EXPECT_EQ(looks.size(), 3u);
}

TEST(PlayerMovement, TheDeathShowsEveryFrameBeforeThePlayerLeaves) {
  LevelSession level(TinyMapJson({"#####", "#.1.#", "#####"}));
  ASSERT_TRUE(level.Start());
  level.session().input().PressKey(KeyCode::Space);  // the player's own bomb
  auto* death = level.Get<AnimatedSpriteRenderer>("Player1/Death");
  std::vector<std::string> shown;
  // The limit, over 6 s at 60 frames a second, keeps the loop from running for good should the
  // player never leave. The fuse and the death together take about 4.25 s.
  for (int frame = 0; frame < 400 && level.Find("Player1")->activeSelf(); ++frame) {
    level.Frames(1);
    // Skips the frames before the death begins and the one in which the player is already gone.
    if (!death->enabled() || !level.Find("Player1")->activeSelf()) continue;
    const std::string name = death->spriteRenderer()->sprite.name();
    if (shown.empty() || shown.back() != name) shown.push_back(name);
  }
  ASSERT_FALSE(level.Find("Player1")->activeSelf());
  std::vector<std::string> expected;
  // The list of sets counts from 0, so index 43 is the 44th. All six pictures must appear, in this
  // order.
  for (int f = 0; f < 6; ++f) expected.push_back(death->sets[43].animation[static_cast<size_t>(f)].name());
  EXPECT_EQ(shown, expected) << "set 44 is the look of skin 1";
}

}  // namespace
}  // namespace gb::testing
