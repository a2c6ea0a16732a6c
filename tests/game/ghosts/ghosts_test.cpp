// Ghosts in the maze: their movement and turns, the nodes and passages they
// use, their two behaviours, their deaths and the exit they open.

#include <map>
#include <random>

#include "game/ghosts/ghost.h"
#include "game/ghosts/node.h"
#include "game/level/game_manager.h"
#include "game/player/bomb_controller.h"
#include "game/player/movement_controller.h"
#include "platform/input/joystick.h"
#include "platform/random/random.h"
#include "tests/support/level_session.h"

namespace gb::testing {
namespace {

// An open room with a ghost in its middle, standing still, and the player far away.
const std::vector<std::string> kRoom = {"#########", "#1......#", "#.......#", "#.......#", "#...G...#",
                                        "#.......#", "#.......#", "#.......#", "#########"};
// A JSON property for the ghosts. The speed is low but not zero, so a test that needs an exact
// position also switches Movement off.
const std::string kStill = "{\"name\":\"speed\",\"type\":\"float\",\"value\":0.5}";

// Plain pointers into one ghost's components, owned by the engine and valid only while the level
// lives.
struct GhostParts {
  Ghost* ghost;
  Movement* movement;
  GhostScatter* scatter;
  GhostChase* chase;
};

GhostParts Parts(LevelSession& level, const std::string& path = "Ghost1") {
  return {level.Get<Ghost>(path), level.Get<Movement>(path), level.Get<GhostScatter>(path), level.Get<GhostChase>(path)};
}

// A node of our own, listing exactly these ways, that the ghost meets now.
void MeetNode(LevelSession& level, GhostParts g, std::vector<Vector2> ways) {
  GameObject* node = level.engine().CreateObject("TestNode");
  node->AddComponent<Node>()->availableDirections = std::move(ways);
  // The ghost handles the contact inside this call: callers read the new direction straight
  // afterwards, and the node is destroyed on the next line so that it cannot be met again.
  level.engine().SendContact(g.ghost->gameObject(), Engine::ContactKind::kTriggerEnter, {node, nullptr});
  level.engine().DestroyImmediate(node);
}

TEST(GhostMovement, AWalledOffTurnWaitsAndIsTakenOnTheFirstClearFrameALaterOneReplacesIt) {
  // Rows run from the top while y counts from the bottom, so the ghost starts at 3,1 with walls on
  // both sides and the crossing is two cells up, at 3,3.
  LevelSession level(TinyMapJson({"#######", "#1....#", "###.###", "###G###", "#######"}, {}, "[]",
                                 "{\"name\":\"initialDirection\",\"type\":\"string\",\"value\":\"up\"},"
                                 "{\"name\":\"speed\",\"type\":\"float\",\"value\":2}"));
  ASSERT_TRUE(level.Start());
  level.Frames(2);
  GhostParts g = Parts(level);
  // Steer by hand: the behaviours no longer switch each other on.
  g.ghost->scatter = nullptr;
  g.ghost->chase = nullptr;
  // Switching scatter off would switch chase on, so the links between them had to be cleared
  // before this.
  g.scatter->Disable();
  g.chase->Disable();
  g.movement->SetDirection(Vector2::left());  // a wall beside the corridor
  // A blocked turn leaves the travel direction alone and is kept in nextDirection.
  EXPECT_EQ(g.movement->direction, Vector2::up());
  EXPECT_EQ(g.movement->nextDirection, Vector2::left());
  // The facing sprite changes in the frame update, not in SetDirection, so a frame has to pass
  // first.
  level.Frames(1);
  EXPECT_TRUE(g.movement->spriteRendererLeft->enabled()) << "it already faces the turn that waits";
  g.movement->SetDirection(Vector2::right());  // replaces the waiting one
  EXPECT_EQ(g.movement->nextDirection, Vector2::right());
  // It reaches the crossing and turns there, on the first frame the way is clear.
  bool turned = false;
  // The limit ends the loop if the turn never comes, and the check after it then fails.
  for (int frame = 0; frame < 120 && !turned; ++frame) {
    level.Frames(1);
    turned = g.movement->direction == Vector2::right();
    if (turned) {
      EXPECT_TRUE(g.movement->nextDirection.IsZero());
      EXPECT_NEAR(g.ghost->transform().position().y, 3.0f, 0.26f) << "at the crossing";
    }
  }
  EXPECT_TRUE(turned);
}

TEST(GhostMovement, AFreeTurnIsTakenAtOnceAndClearsAWaitingOneWithoutTurningTheAnimation) {
  LevelSession level(TinyMapJson(kRoom, {}, "[]", kStill));
  ASSERT_TRUE(level.Start());
  level.Frames(2);
  GhostParts g = Parts(level);
  // Set by hand although up is open, so that there is a waiting turn for the free one to clear.
  g.movement->nextDirection = Vector2::up();
  AnimatedSpriteRenderer* before = nullptr;
  for (AnimatedSpriteRenderer* r : {g.movement->spriteRendererUp.get(), g.movement->spriteRendererDown.get(),
                                    g.movement->spriteRendererLeft.get(), g.movement->spriteRendererRight.get()}) {
    // Remembers which of the four animations is showing before the turn.
    if (r->enabled()) before = r;
  }
  g.movement->SetDirection(Vector2::left());
  EXPECT_EQ(g.movement->direction, Vector2::left());
  EXPECT_TRUE(g.movement->nextDirection.IsZero());
  EXPECT_TRUE(before->enabled()) << "SetDirection itself turns no animation";
}

TEST(Nodes, ANodeListsTheOpenWaysUpRightDownLeftOnceAndPassagesOnlyWhereTheRuleSays) {
  // A corner with walls up and left, an enclosed cell, and the builder's nodes.
  LevelSession level(TinyMapJson({"#########", "#1..#####", "#.#.##.##", "#...#####", "#########"}));
  ASSERT_TRUE(level.Start());
  level.Frames(1);
  // The order matters as well as the content: the vectors are compared element by element, and a
  // chasing ghost breaks ties by it.
  EXPECT_EQ(level.Get<Node>("Nodes/Node 1,3")->availableDirections, (std::vector<Vector2>{Vector2::right(), Vector2::down()}));
  EXPECT_TRUE(level.Get<Node>("Nodes/Node 6,2")->availableDirections.empty()) << "closed on all sides";
  EXPECT_EQ(level.Find("Nodes/Node 2,3"), nullptr) << "a straight corridor has no node";
  EXPECT_EQ(level.Find("Nodes/Node 1,2"), nullptr);
  EXPECT_NE(level.Find("Nodes/Node 3,3"), nullptr) << "a corner";
}

TEST(Passages, WhateverEntersComesOutAtTheFarMouthKeepingItsZ) {
  LevelSession level(TinyMapJson({"#######", "A1...GB", "#######"}, {}, "[]", kStill));
  ASSERT_TRUE(level.Start());
  level.Frames(2);
  GameObject* player = level.Find("Player1");
  // A z other than 0 shows that the passage keeps it; at 0 a reset could not be noticed.
  player->transform.SetPosition({1, 1, 0.25f});
  // The player stands beside mouth A at x 0, so pushing left walks it in. It keeps walking left
  // after coming out near B at x 6, which is why a range is checked and not a point.
  level.Get<Joystick>("Canvas/Joystick1")->SetScriptedValue({-1, 0});
  level.RunFor(0.3);
  const Vector3 at = player->transform.position();
  EXPECT_LT(at.x, 5.5f) << "came out beside the far mouth";
  EXPECT_GT(at.x, 4.0f);
  EXPECT_FLOAT_EQ(at.z, 0.25f);
  EXPECT_GE(level.Get<AudioSource>("Sounds/SceneChange")->plays(), 1);
}

TEST(GhostBehaviours, ScatterSkipsTheWayBackSoTheWayAfterItIsTwiceAsLikely) {
  LevelSession level(TinyMapJson(kRoom, {}, "[]", kStill), 7);
  ASSERT_TRUE(level.Start());
  level.Frames(2);
  GhostParts g = Parts(level);
  g.chase->Disable();
  // 600 s is meant to outlast all the draws, so chase does not take over halfway.
  g.scatter->Enable(600);
  // The ghost stays in place while its direction can still be set.
  g.movement->SetEnabled(false);
  std::map<std::string, int> taken;
  constexpr int kDraws = 3000;
  for (int i = 0; i < kDraws; ++i) {
    // Reset for each draw, because the way back depends on the direction of travel: after a turn
    // right it would be left, which is not in the list.
    g.movement->direction = Vector2::up();
    MeetNode(level, g, {Vector2::up(), Vector2::right(), Vector2::down()});
    taken[g.movement->direction == Vector2::up() ? "up" : g.movement->direction == Vector2::right() ? "right" : "other"]++;
  }
  EXPECT_EQ(taken["other"], 0) << "never the way back";
  // Each of the three ways is drawn equally often. Down is the way back and passes its share on to
  // the next in the list, wrapping round to up: up gets two thirds, about 2000 of 3000, and right
  // about 1000.
  EXPECT_NEAR(taken["up"] / static_cast<double>(kDraws), 2.0 / 3.0, 0.03);
  EXPECT_NEAR(taken["right"] / static_cast<double>(kDraws), 1.0 / 3.0, 0.03);

  g.movement->direction = Vector2::up();
  // With a single way listed there is no other to move on to, so the ghost reverses.
  MeetNode(level, g, {Vector2::down()});
  EXPECT_EQ(g.movement->direction, Vector2::down()) << "a dead end takes the way back";
  MeetNode(level, g, {});
  EXPECT_EQ(g.movement->direction, Vector2::down()) << "no open way changes nothing";
}

TEST(GhostBehaviours, ChaseTakesTheWayNearestItsTargetTiesToTheEarlierOneEvenBackwards) {
  LevelSession level(TinyMapJson(kRoom, {}, "[]", kStill));
  ASSERT_TRUE(level.Start());
  level.Frames(2);
  GhostParts g = Parts(level);
  g.scatter->Disable();
  // Scatter going off has already switched chase on; enabling it again replaces its duration with
  // 600 s.
  g.chase->Enable(600);
  g.movement->SetEnabled(false);  // it stands exactly on its cell
  // The ghost crept during the first two frames. The ties below need it exactly on its cell.
  g.ghost->transform().SetPosition({4, 4, 0});
  GameObject* target = level.Find("Player1");
  const Vector3 at = g.ghost->transform().position();
  // One meeting with a node: where the target stands, the ways on offer, the direction of travel
  // before it and the one expected after it.
  struct Case {
    Vector3 target;
    std::vector<Vector2> ways;
    Vector2 travelling;
    Vector2 expected;
  };
  // Compare squared distances one cell along each way. In the first row up and right both give 13,
  // so the earlier one wins. In the second up gives 13, right 5 and down 9. In the third up gives
  // 16 and down 4, although down is the way back.
  const std::vector<Case> cases = {
      {{at.x + 3, at.y + 3, 0}, {Vector2::up(), Vector2::right(), Vector2::down()}, Vector2::up(), Vector2::up()},  // a tie
      {{at.x + 3, at.y - 1, 0}, {Vector2::up(), Vector2::right(), Vector2::down()}, Vector2::up(), Vector2::right()},
      {{at.x, at.y - 3, 0}, {Vector2::up(), Vector2::down()}, Vector2::up(), Vector2::down()},  // it turns back
  };
  for (const Case& test : cases) {
    target->transform.SetPosition(test.target);
    // The previous row left its own result here.
    g.movement->direction = test.travelling;
    MeetNode(level, g, test.ways);
    EXPECT_EQ(g.movement->direction, test.expected);
  }
}

TEST(GhostBehaviours, TheyTakeTurnsAndAnEnableAgainRunsAFullNewDuration) {
  LevelSession level(TinyMapJson(kRoom, {}, "[]",
                                 kStill + ",{\"name\":\"scatterDuration\",\"type\":\"float\",\"value\":2},"
                                          "{\"name\":\"chaseDuration\",\"type\":\"float\",\"value\":3}"));
  ASSERT_TRUE(level.Start());
  level.Frames(1);
  GhostParts g = Parts(level);
  EXPECT_TRUE(g.scatter->enabled());
  EXPECT_FALSE(g.chase->enabled());
  level.RunFor(1.5);
  g.scatter->Enable();  // 2 s again from here
  // This is 3.4 s after the start. The first 2 s period would have ended long before, so scatter
  // being on shows that the second Enable replaced it.
  level.RunFor(1.9);
  EXPECT_TRUE(g.scatter->enabled());
  // Now 2.1 s after the second Enable, so chase has been on for about 0.1 s.
  level.RunFor(0.2);
  EXPECT_FALSE(g.scatter->enabled());
  EXPECT_TRUE(g.chase->enabled()) << "scatter off switches chase on";
  // About 2.9 s into chase's 3 s; the 0.3 s that follow take it past the end.
  level.RunFor(2.8);
  EXPECT_TRUE(g.chase->enabled());
  level.RunFor(0.3);
  EXPECT_TRUE(g.scatter->enabled());
  EXPECT_FALSE(g.chase->enabled());
}

TEST(GhostDeaths, TwoBlastsStartTwoEndsButTheLevelCountsTheGhostOnce) {
  LevelSession level(TinyMapJson({"#########", "#1.....G#", "#.......#", "#......G#", "#########"}, {}, "[]", kStill));
  ASSERT_TRUE(level.Start());
  level.Frames(2);
  // The blast is placed far outside the map so that it touches nothing by itself; the contacts are
  // sent by hand.
  GameObject* blast = level.engine().Instantiate(level.Get<BombController>("Player1")->explosionPrefab, {-20, -20});
  Movement* first = level.Get<Movement>("Ghost1");
  for (int hit = 0; hit < 2; ++hit) {
    level.engine().SendContact(first->gameObject(), Engine::ContactKind::kTriggerEnter, {blast, nullptr});
    // A ghost's death takes 1.25 s, so the second hit, 0.5 s after the first, lands while the
    // first death is still running.
    level.RunFor(0.5);
  }
  // Now 2 s after the first hit and 1.5 s after the second, so both ends have run, at about 1.25 s
  // and 1.75 s.
  level.RunFor(1.0);
  EXPECT_FALSE(level.Find("Ghost1")->activeSelf());
  EXPECT_TRUE(level.Find("Ghost2")->activeSelf());
  // The exit opens 1 s after the last ghost's death. Had the one ghost been counted twice, the
  // level would have been finished by now.
  level.RunFor(2.0);
  // Covers both an exit that is absent and one that is present but inactive.
  EXPECT_FALSE(level.Find("Exit") && level.Find("Exit")->activeSelf()) << "one ghost is still there";
  EXPECT_FALSE(level.Get<GameManager>("GameManager")->OKCeli->activeSelf());
}

TEST(GhostDeaths, APlayerWalkingIntoADyingGhostStillDies) {
  LevelSession level(TinyMapJson({"#######", "#1..G.#", "#######"}, {}, "[]", kStill));
  ASSERT_TRUE(level.Start());
  level.Frames(2);
  GameObject* blast = level.engine().Instantiate(level.Get<BombController>("Player1")->explosionPrefab, {-20, -20});
  level.engine().SendContact(*level.Find("Ghost1"), Engine::ContactKind::kTriggerEnter, {blast, nullptr});
  level.Get<Joystick>("Canvas/Joystick1")->SetScriptedValue({1, 0});
  // Shorter than the 1.25 s death, so the ghost is still dying when the player reaches it.
  level.RunFor(0.8);
  EXPECT_FALSE(level.Get<MovementController>("Player1")->enabled()) << "its death has begun";
}

// As a person plays it: bomb the last ghost, wait for the exit, walk out.
TEST(GhostDeaths, BombingTheLastGhostOpensTheExitOneSecondAfterItsDeathAndTheLevelIsWon) {
  // The exit lies under the far left cell, three cells from the player, and the ghost is shut in
  // between the player and the right wall.
  LevelSession level(TinyMapJson({"#######", "#E..1G#", "#######"}, {}, "[]",
                                 "{\"name\":\"speed\",\"type\":\"float\",\"value\":0.5}"));
  ASSERT_TRUE(level.Start());
  level.Frames(1);
  // A bomb under the player, right beside the ghost, and away to the far end.
  level.session().input().PressKey(KeyCode::Space);
  level.Frames(1);
  auto* stick = level.Get<Joystick>("Canvas/Joystick1");
  stick->SetScriptedValue({-1, 0});
  // Walks the player away from the blast and to the cell where the exit will open.
  level.RunFor(0.8);
  stick->SetScriptedValue({0, 0});
  // The blast comes 3 s after the bomb and the ghost's death ends 1.25 s later.
  level.RunFor(3.0 - 0.8 + 1.25 - 0.1);
  // This is 4.15 s after the bomb, 0.1 s before the ghost's death is due to end at 4.25 s.
  EXPECT_TRUE(level.Find("Ghost1")->activeSelf());
  level.RunFor(0.2);
  EXPECT_FALSE(level.Find("Ghost1")->activeSelf());
  EXPECT_FALSE(level.Find("Exit")->activeSelf());
  // Now 5.15 s after the bomb, still 0.1 s short of the exit's opening at 5.25 s; the next step
  // passes it.
  level.RunFor(0.8);
  EXPECT_FALSE(level.Find("Exit")->activeSelf());
  level.RunFor(0.3);
  ASSERT_TRUE(level.Find("Exit")->activeSelf()) << "1 s after the ghost's death ended";
  level.RunFor(0.3);
  EXPECT_TRUE(level.Find("Canvas/PanelWin")->activeSelf()) << "the player stood where the exit opened";
  EXPECT_EQ(level.prefs().GetInt("Season1.1.1"), 3);
  // The player must still be found but be inactive: it was switched off, not destroyed.
  EXPECT_TRUE(level.Find("Player1") && !level.Find("Player1")->activeSelf());
}

// Ghosts roam: however a player plays, no living ghost stands still for long.
TEST(GhostRoaming, NoLivingGhostStandsStillForMoreThanFiveSeconds) {
  const char* env = std::getenv("GRIDBLAST_ROAM_SECONDS");
  // Without the variable the run lasts 120 s, which is 480 steps of 0.25 s.
  const double seconds = env ? std::atof(env) : 120.0;
  const std::vector<std::string> maze = {"###############", "#.....+.+.....#", "#.###.#.#.###.#", "#.#...G.....#.#",
                                         "#.#.###+###.#.#", "A......G......B", "#.#.###.###.#.#", "#.#...1.....#.#",
                                         "#.###.#.#.###.#", "#.....+.+..G..#", "###############"};
  LevelSession level(TinyMapJson(maze, {}, "[]", "{\"name\":\"speed\",\"type\":\"float\",\"value\":5}"), 3);
  ASSERT_TRUE(level.Start());
  // These pointers are used for the whole run, so the level must not be started again during it.
  std::vector<Ghost*> ghosts = level.engine().FindObjectsOfType<Ghost>();
  // The player plays at random: its stick turns now and then, bombs go down.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  auto* stick = level.Get<Joystick>("Canvas/Joystick1");
  ASSERT_EQ(ghosts.size(), 3u);
  std::vector<Vector2> lastPlace(ghosts.size());
  std::vector<double> stillSince(ghosts.size(), 0.0);
  double longest = 0.0;
  // A step of 0.25 is exact in binary, so the clock gathers no rounding error.
  for (double t = 0; t < seconds; t += 0.25) {
    // The stick changes on about one step in three, so roughly every 0.75 s. The engine is seeded
    // with a constant, so the random stream is the same on each run.
    if (rng() % 3 == 0) stick->SetScriptedValue({unit(rng), unit(rng)});
    // Once the player is gone the keys rest: Space would press the loss
    // panel's RETRY, and the level would start again.
    const bool bomb = rng() % 8 == 0;
    // The bomb's number is drawn before this check, so the panel being shown does not shift the
    // random stream.
    if (bomb && !Shown(GameManager::instance->panelLose)) level.session().input().PressKey(KeyCode::Space);
    level.RunFor(0.25);
    for (size_t i = 0; i < ghosts.size(); ++i) {
      if (!ghosts[i]->gameObject().activeSelf()) {
        stillSince[i] = t;  // a ghost that has died stands still by right
        continue;
      }
      const Vector2 at = ghosts[i]->transform().position().xy();
      // More than 0.05 units in a quarter of a second counts as moving and restarts this ghost's
      // clock.
      if ((at - lastPlace[i]).magnitude() > 0.05f) stillSince[i] = t;
      lastPlace[i] = at;
      // Keeps the longest standstill of any ghost. One that last moved at t = 10 and is still
      // there at 15.25 gives 5.25 and fails the limit.
      longest = std::max(longest, t - stillSince[i]);
    }
  }
  EXPECT_LE(longest, 5.0) << "a ghost stood still for " << longest << " s";
  for (Ghost* g : ghosts) {
    // The condition is the same for each ghost, so a passing run leaves at the first and prints
    // nothing, while a failing one prints them all.
    if (longest <= 5.0) break;  // where they stand, when one stood still
    const Movement* m = g->movement.get();
    std::printf("%s at %.2f,%.2f dir %.0f,%.0f next %.0f,%.0f enabled %d active %d scatter %d chase %d\n", g->gameObject().name().c_str(),
                g->transform().position().x, g->transform().position().y, m->direction.x, m->direction.y, m->nextDirection.x,
                m->nextDirection.y, m->enabled(), g->gameObject().activeSelf(), g->scatter->enabled(), g->chase->enabled());
  }
}

}  // namespace
}  // namespace gb::testing
