// Bombs, blasts, blocks and power-ups, played on tiny maps.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/foundation/pref_keys.h"
#include "game/level/game_manager.h"
#include "game/player/bomb_controller.h"
#include "game/player/explosions.h"
#include "game/player/feedback.h"
#include "game/player/movement_controller.h"
#include "game/player/pickups.h"
#include "platform/core/field_json.h"
#include "platform/device/device.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/random/random.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"
#include "tests/support/level_session.h"

namespace gb::testing {
namespace {

// Plays bombs, blasts, blocks, power-ups and their feedback on small maps drawn as rows of
// characters. A test starts a LevelSession, usually lays a bomb with PressBomb, advances game time
// with Frames or RunFor, and then reads what lies in the engine. Segments and Count are snapshots
// taken from the engine's root objects, so they have to be taken again after time has moved. Saved
// settings are written before Start, so that the level comes up with them. Singletons such as
// GameManager::instance, Feedback::Instance and Camera2D::main are used after Start.
struct Segment {
  Vector2 at;
  float rotation;
  std::string piece;  // the one enabled
  // Orders by x, then by y, so a list of expected segments can be written down in one fixed order.
  // Rotation and piece take no part: two segments on one cell count as equal, and std::sort may
  // leave them either way round.
  friend bool operator<(const Segment& a, const Segment& b) {
    return a.at.x != b.at.x ? a.at.x < b.at.x : a.at.y < b.at.y;
  }
};

// Gives one entry for each root that carries an Explosions component, sorted by cell. The names of
// all enabled pieces are joined, so a segment showing two at once would read "startend" and match
// no single expected name.
std::vector<Segment> Segments(Engine& engine) {
  std::vector<Segment> found;
  for (GameObject* root : engine.roots()) {
    auto* blast = root->GetComponent<Explosions>();
    if (!blast) continue;
    std::string piece;
    if (blast->start->enabled()) piece += "start";
    if (blast->middle->enabled()) piece += "middle";
    if (blast->end->enabled()) piece += "end";
    found.push_back({root->transform.position().xy(), root->transform.rotation(), piece});
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Adds one for each root whose name matches exactly; the comparison's true counts as 1. Children
// of a root are not searched.
int Count(Engine& engine, const std::string& name) {
  int n = 0;
  for (GameObject* root : engine.roots()) n += root->name() == name;
  return n;
}

// Puts a power-up of the game's own template on a cell.
GameObject* PowerUp(LevelSession& level, ItemType type, Vector2 at) {
  // The item templates are reached through Player1's block effect, so the map must have a Player1.
  auto* bombs = level.Get<BombController>("Player1");
  const Prefab& effect = bombs->destructiblePrefab;
  // The probe goes far off the tiny maps, where it touches nothing that a test looks at.
  GameObject* probe = level.engine().Instantiate(effect, {-50, -50});
  // Copied out by value, because the next line clears the list it comes from. The ItemType value
  // doubles as the index into that list.
  const Prefab item = probe->GetComponent<Destructible>()->spawnableItems[static_cast<size_t>(type)];
  probe->GetComponent<Destructible>()->spawnableItems.clear();  // the probe itself drops nothing
  return level.engine().Instantiate(item, at);
}

// Presses the key and runs the one frame that reads it, so the bomb, if one may be laid, is
// already there on return.
void PressBomb(LevelSession& level) {
  level.session().input().PressKey(KeyCode::Space);
  level.Frames(1);
}

TEST(Bombs, SnapToTheNearestGridPointWithTiesToEven) {
  struct Case {
    Vector2 at, expected;
  };
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -1.5 gives -2 and -0.5 gives 0. The
  // other two are no ties: 3.49 goes down to 3 and 0.51 up to 1.
  for (const Case& c : std::vector<Case>{{{2.5f, 3.49f}, {2, 3}}, {{3.5f, -1.5f}, {4, -2}}, {{-0.5f, 0.51f}, {0, 1}}}) {
    EXPECT_EQ(SnapToGrid(c.at), c.expected);
  }
  LevelSession level(TinyMapJson({"#######", "#.....#", "#.....#", "#.....#", "#..1..#", "#######"}));
  ASSERT_TRUE(level.Start());
  // The same point as the first case above, now through a real bomb: the player stands off the
  // grid, yet the bomb must lie exactly on (2, 3).
  level.Find("Player1")->transform.SetPosition({2.5f, 3.49f});
  level.Frames(2);
  PressBomb(level);
  GameObject* bomb = level.engine().FindByPath("Bomb");
  ASSERT_NE(bomb, nullptr);
  EXPECT_EQ(bomb->transform.position(), Vector3(2, 3, 0));
}

TEST(Bombs, RadiusOneInTheOpenMakesFiveSegmentsTurnedAlongTheirLines) {
  LevelSession level(TinyMapJson({"#######", "#.....#", "#.....#", "#..1..#", "#.....#", "#.....#", "#######"}));
  ASSERT_TRUE(level.Start());
  PressBomb(level);
  EXPECT_EQ(level.Get<BombController>("Player1")->bombsRemaining(), 0);
  // The two runs bracket the three-second fuse: nothing at 2.9 s, the whole blast at 3.1 s.
  level.RunFor(2.9);
  EXPECT_TRUE(Segments(level.engine()).empty()) << "not before the fuse";
  level.RunFor(0.2);
  // Written in the order Segments sorts by, x before y. The arms turn with their direction: right
  // 0, up 90, left 180 and down -90, which must not come back as 270.
  const std::vector<Segment> expected = {{{2, 3}, 180, "end"}, {{3, 2}, -90, "end"}, {{3, 3}, 0, "start"},
                                         {{3, 4}, 90, "end"}, {{4, 3}, 0, "end"}};
  const std::vector<Segment> got = Segments(level.engine());
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].at, expected[i].at);
    // Cells are compared exactly, but an angle may carry a small rounding error.
    EXPECT_NEAR(got[i].rotation, expected[i].rotation, 1e-3f);
    EXPECT_EQ(got[i].piece, expected[i].piece);
  }
  EXPECT_EQ(Count(level.engine(), "Bomb"), 0) << "the bomb is gone";
  EXPECT_EQ(level.Get<BombController>("Player1")->bombsRemaining(), 1) << "and back in hand";
  // The blast was about 0.1 s old at the last look, so this takes it to about 1.2 s, past its one
  // second.
  level.RunFor(1.1);
  EXPECT_TRUE(Segments(level.engine()).empty()) << "segments last one second";
}

TEST(Bombs, ALineStopsAtABlockWhichTheBlastReplacesAndAtAWallWhichStays) {
  // With radius 3 the line to the right could reach x = 4, so a line that failed to stop at the
  // block on x = 3 would show up as extra segments.
  LevelSession level(TinyMapJson({"#########", "#1.+....#", "#########"},
                                 {{1, "{\"name\":\"explosionRadius\",\"type\":\"int\",\"value\":3}"}}));
  ASSERT_TRUE(level.Start());
  Tilemap* blocks = level.Get<Tilemap>("Blocks");
  // Makes sure the block stood there at first; otherwise finding the cell empty after the blast
  // would prove nothing.
  ASSERT_TRUE(blocks->HasTile({3, 1}));
  PressBomb(level);
  level.RunFor(3.1);
  const std::vector<Segment> got = Segments(level.engine());
  // Left, up and down meet a wall on their first cell and lay nothing. To the right, (2, 1) is
  // free and gets a segment, and (3, 1) holds the block, which gets the destruction effect
  // instead.
  ASSERT_EQ(got.size(), 2u) << "the centre and one middle piece";
  EXPECT_EQ(got[0].piece, "start");
  EXPECT_EQ(got[1].at, Vector2(2, 1));
  EXPECT_EQ(got[1].piece, "middle") << "a stopped line ends with a middle piece";
  EXPECT_FALSE(blocks->HasTile({3, 1})) << "the block is cleared";
  GameObject* effect = level.engine().FindByPath("Destruction");
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->transform.position(), Vector3(3, 1, 0));
  EXPECT_EQ(level.Get<Tilemap>("Walls")->GetTile({0, 1}), 1) << "the wall beside the bomb stays";
}

TEST(Bombs, TheCountComesBackWhenThePendingBombExplodes) {
  LevelSession level(TinyMapJson({"#######", "#1....#", "#######"}));
  ASSERT_TRUE(level.Start());
  auto* bombs = level.Get<BombController>("Player1");
  EXPECT_EQ(bombs->bombsRemaining(), 1);
  // The first press uses up the only bomb. The second press and the on-screen button must both be
  // refused, so the key and the button obey the same count.
  PressBomb(level);
  PressBomb(level);
  bombs->ButtonMobile();
  EXPECT_EQ(Count(level.engine(), "Bomb"), 1) << "no bomb while none remains";
  level.RunFor(3.1);
  EXPECT_EQ(bombs->bombsRemaining(), 1);
}

TEST(Bombs, AnExtraBombTakenWhileOneIsPendingAllowsASecondAtOnce) {
  LevelSession level(TinyMapJson({"#######", "#1....#", "#######"}));
  ASSERT_TRUE(level.Start());
  auto* bombs = level.Get<BombController>("Player1");
  PressBomb(level);
  // Dropped on the player's own cell, so it is taken without any walking.
  PowerUp(level, ItemType::ExtraBomb, {1, 1});
  level.Frames(3);
  // The pick-up raises both numbers: the amount goes from 1 to 2 and the bombs in hand from 0 to
  // 1. The explosion then returns the pending bomb, which makes 2.
  EXPECT_EQ(bombs->bombAmount, 2);
  EXPECT_EQ(bombs->bombsRemaining(), 1);
  EXPECT_EQ(level.engine().FindByPath("PowerUp"), nullptr) << "taken";
  level.RunFor(3.1);
  EXPECT_EQ(bombs->bombsRemaining(), 2);
}

TEST(Bombs, BombRemoveWhileOneIsPendingLeavesOneMoreBomb) {
  LevelSession level(TinyMapJson({"#######", "#1....#", "#######"}));
  ASSERT_TRUE(level.Start());
  auto* bombs = level.Get<BombController>("Player1");
  PressBomb(level);
  bombs->BombRemove();
  // The count was already 0 with the bomb lying, and the removal does not take it below that.
  EXPECT_EQ(bombs->bombsRemaining(), 0);
  level.RunFor(3.1);
  EXPECT_EQ(bombs->bombAmount, 0);
  // The explosion hands back its bomb whatever bombAmount says, so the count in hand can be higher
  // than the amount: here 1 against 0.
  EXPECT_EQ(bombs->bombsRemaining(), 1);
}

TEST(Bombs, ABombWhoseOwnerLeftNeverExplodesAndFizzlesOut) {
  LevelSession level(TinyMapJson({"#######", "#1....#", "#######"}));
  ASSERT_TRUE(level.Start());
  PressBomb(level);
  level.RunFor(1.0);
  // The owner leaves one second into the three-second fuse. Four more seconds go well past the
  // moment when the bomb would have exploded.
  level.Find("Player1")->SetActive(false);
  level.RunFor(4.0);
  EXPECT_EQ(Count(level.engine(), "Bomb"), 0) << "no block left that nothing could clear";
  EXPECT_TRUE(Segments(level.engine()).empty());
  // Without an explosion the bomb is not handed back either.
  EXPECT_EQ(level.Get<BombController>("Player1")->bombsRemaining(), 0);
}

TEST(Bombs, WalkingOffABombMakesItSolid) {
  // The long fuse keeps the bomb lying through the whole walk, out and back.
  LevelSession level(TinyMapJson({"########", "#1.....#", "########"},
                                 {{1, "{\"name\":\"bombFuseTime\",\"type\":\"float\",\"value\":10}"}}));
  ASSERT_TRUE(level.Start());
  PressBomb(level);
  auto* stick = level.Get<Joystick>("Canvas/Joystick1");
  stick->SetScriptedValue({1, 0});
  // At 5 units a second, 0.6 s is about 3 units, well clear of the bomb on x = 1. Only then may
  // its collider stop being a trigger.
  level.RunFor(0.6);
  auto* box = level.engine().FindByPath("Bomb")->GetComponent<BoxCollider2D>();
  EXPECT_FALSE(box->isTrigger());
  stick->SetScriptedValue({-1, 0});
  level.RunFor(1.0);
  // The bomb's centre at 1.0, plus 0.45 for half its box, plus 0.44 for the player's radius: 1.89.
  // One second is time for 5 units, so without the bomb the player would have walked on past this
  // point.
  EXPECT_NEAR(level.Find("Player1")->transform.position().x, 1.0f + 0.45f + 0.44f, 0.03f) << "stopped by the bomb";
}

TEST(Bombs, NoBombWhileTheStartPanelIsShown) {
  LevelSession level(TinyMapJson({"#######", "#1....#", "#######"}));
  ASSERT_TRUE(level.Start());
  GameObject* panel = level.engine().CreateObject("PanelStart");
  // The panel is active from the start, and while it is, both the key and the on-screen button
  // must lay nothing. Hiding it is enough to allow bombs again; panelStart itself stays set.
  GameManager::instance->panelStart = panel;
  PressBomb(level);
  level.Get<BombController>("Player1")->ButtonMobile();
  EXPECT_EQ(Count(level.engine(), "Bomb"), 0);
  panel->SetActive(false);
  PressBomb(level);
  EXPECT_EQ(Count(level.engine(), "Bomb"), 1);
}

// A thumb on the bomb button lays the bomb as it lands: a player in a hurry
// does not wait for the lift. Held on, slid off and lifted, it lays no more.
TEST(Bombs, TheBombButtonLaysItsBombAsTheThumbLands) {
  LevelSession level(TinyMapJson({"#######", "#1....#", "#######"}));
  ASSERT_TRUE(level.Start());
  const Vector2 at = level.Find("Canvas/Bomb1")->GetComponent<RectTransform>()->ScreenRect().center();
  Input& input = level.session().input();
  // The same pointer number is used for the landing, the slide and the lift, so that they form one
  // touch.
  input.QueuePointer(2, Input::kDown, at);
  level.Frames(1);
  EXPECT_EQ(Count(level.engine(), "Bomb"), 1) << "on touch-down";
  // Shorter than the fuse, so the first bomb is still there to be counted at the end.
  level.RunFor(0.5);
  input.QueuePointer(2, Input::kMove, {at.x - 500, at.y});
  input.QueuePointer(2, Input::kUp, {at.x - 500, at.y});
  level.Frames(1);
  EXPECT_EQ(Count(level.engine(), "Bomb"), 1) << "the hold, the slide and the lift lay nothing more";
}

TEST(PowerUps, TakenOnlyByPlayersAndEachAddsOne) {
  LevelSession level(TinyMapJson({"#########", "#1......#", "#.......#", "#########"}));
  ASSERT_TRUE(level.Start());
  for (float x : {2.0f, 3.0f, 4.0f}) PowerUp(level, ItemType::SpeedIncrease, {x, 2});
  PowerUp(level, ItemType::BlastRadius, {6, 2});
  // Something that is not a player walks over the blast radius power-up first.
  GameObject* ghost = level.engine().CreateObject("Ghost");
  // The tag and layer mark it as a ghost, and the body and collider let it touch the power-up, so
  // only the check for a player can keep the power-up there.
  ghost->tag = "Ghost";
  ghost->layer = LayerMask::NameToLayer("Ghost");
  ghost->transform.SetPosition({6, 2});
  ghost->AddComponent<Rigidbody2D>();
  ghost->AddComponent<CircleCollider2D>()->radius = 0.44f;
  level.Frames(5);
  EXPECT_EQ(Count(level.engine(), "PowerUp"), 4) << "a ghost does not take a power-up";
  level.engine().DestroyImmediate(ghost);

  level.Find("Player1")->transform.SetPosition({1, 2});
  level.Get<Joystick>("Canvas/Joystick1")->SetScriptedValue({1, 0});
  // From x = 1 to the last power-up on x = 6 is 5 units, at most one second at the starting speed
  // of 5, and each speed power-up shortens it.
  level.RunFor(1.6);
  EXPECT_EQ(level.Get<MovementController>("Player1")->speed, 8.0f) << "three speed power-ups on 5";
  EXPECT_EQ(level.Get<BombController>("Player1")->explosionRadius, 2);
  EXPECT_EQ(Count(level.engine(), "PowerUp"), 0);
  // The common chime sounds for each power-up whatever its kind, 3 + 1 = 4; the cues below split
  // the same four by kind.
  EXPECT_EQ(level.Get<AudioSource>("Sounds/PowerUp")->plays(), 4);
  // Each kind has its own cue over the chime, by ear.
  EXPECT_EQ(level.Get<AudioSource>("Sounds/BonusSpeed")->plays(), 3);
  EXPECT_EQ(level.Get<AudioSource>("Sounds/BonusFire")->plays(), 1);
  EXPECT_EQ(level.Get<AudioSource>("Sounds/BonusBomb")->plays(), 0);
}

// A ghost's end and the exit opening sound of their own, at the saved volume.
TEST(PowerUps, AGhostsEndAndTheExitOpeningHaveTheirOwnSoundsAtTheSavedVolume) {
  // Plays are counted at volume 0 too, so the muted run still shows that each cue was started.
  for (const float volume : {0.0f, 0.7f}) {
    SCOPED_TRACE(volume);
    LevelSession level(TinyMapJson({"#######", "#1.G.E#", "#######"}));
    level.prefs().SetFloat(prefs::kVolume, volume);
    ASSERT_TRUE(level.Start());
    level.Frames(2);
    for (const char* cue : {"Sounds/GhostPop", "Sounds/ExitOpen", "Sounds/BonusBomb"}) {
      EXPECT_FLOAT_EQ(level.Get<AudioSource>(cue)->volume(), volume) << cue;
    }
    GameObject* blast = level.engine().CreateObject("Blast");
    // The layer is what makes this bare trigger box a blast to the ghost; it has no Explosions
    // component.
    blast->layer = LayerMask::NameToLayer("Explosion");
    blast->transform.SetPosition(level.Find("Ghost1")->transform.position());
    blast->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    level.Frames(3);
    EXPECT_EQ(level.Get<AudioSource>("Sounds/GhostPop")->plays(), 1);
    level.engine().DestroyImmediate(blast);
    level.RunFor(1.25 + 1.1);  // the ghost's end, then the exit a second later
    EXPECT_EQ(level.Get<AudioSource>("Sounds/ExitOpen")->plays(), 1);
  }
}

TEST(PowerUps, TheDropDrawsWhetherThenWhich) {
  LevelSession level(TinyMapJson({"#####", "#1..#", "#####"}));
  ASSERT_TRUE(level.Start());
  const Prefab effect = level.Get<BombController>("Player1")->destructiblePrefab;
  struct Case {
    float chance;
    bool empty;
    int expectedItems;
    uint64_t expectedDraws;
  };
  // Chance 0 spends one draw on whether and stops there. Chance 1 spends a second draw on which
  // item. An empty list spends none, even at chance 1.
  for (const Case& test : std::vector<Case>{{0.0f, false, 0, 1}, {1.0f, false, 1, 2}, {1.0f, true, 0, 0}}) {
    SCOPED_TRACE(test.chance);
    GameObject* made = level.engine().Instantiate(effect, {2, 1});
    auto* destructible = made->GetComponent<Destructible>();
    // Changed before any frame has run, so the effect has its new chance and list when it comes to
    // draw.
    destructible->itemSpawnChance = test.chance;
    if (test.empty) destructible->spawnableItems.clear();
    // Seeding also sets the count of draws back to 0. It comes after the effect is made, so that
    // only the draws of the run below are counted.
    Random::InitState(5);
    level.RunFor(1.1);
    EXPECT_EQ(level.engine().FindByPath("Destruction"), nullptr) << "the effect lasts its destruction time";
    EXPECT_EQ(Count(level.engine(), "PowerUp"), test.expectedItems);
    EXPECT_EQ(Random::draws(), test.expectedDraws);
    // Goes over a copy of the roots, because destroying one changes the engine's own list. The
    // clean-up lets the next case count its power-ups from none.
    for (GameObject* root : std::vector<GameObject*>(level.engine().roots())) {
      if (root->name() == "PowerUp") level.engine().DestroyImmediate(root);
    }
  }
}

TEST(Bombs, ABlastIsSeenFromItsFirstFrameAndShowsEveryFrameOfItsLook) {
  LevelSession level(TinyMapJson({"#######", "#.....#", "#.....#", "#..1..#", "#.....#", "#.....#", "#######"}));
  ASSERT_TRUE(level.Start());
  // The delays are the game's own time; a death's hold, of the frame's own
  // time, would stretch them here (it is tested on its own).
  Feedback::Instance->holdSeconds = 0;
  PressBomb(level);
  // Frame by frame from the fuse's end: every segment draws a sprite from the
  // frame it appears in (the frame before it can first touch anybody).
  std::vector<std::string> centre;
  int framesWithBlast = 0;
  // At 60 frames a second, 250 frames are a little over 4.1 s: the three-second fuse and the
  // one-second blast with some to spare.
  for (int frame = 0; frame < 250; ++frame) {
    level.Frames(1);
    bool any = false;
    for (GameObject* root : level.engine().roots()) {
      auto* blast = root->GetComponent<Explosions>();
      if (!blast) continue;
      any = true;
      for (AnimatedBomb* piece : {blast->start.get(), blast->middle.get(), blast->end.get()}) {
        if (!piece->enabled()) continue;
        SpriteRenderer* art = piece->spriteRenderer();
        ASSERT_TRUE(art->enabled() && art->sprite) << root->path() << " draws nothing in frame " << frame;
      }
      // Follows the centre segment on the player's cell. A name is noted only when it changes, so
      // the list holds the order of the pictures however many frames each one stays.
      if (root->transform.position().xy() == Vector2(3, 3)) {
        const std::string name = blast->start->spriteRenderer()->sprite.name();
        if (centre.empty() || centre.back() != name) centre.push_back(name);
      }
    }
    // Counts a frame once however many segments are in it.
    framesWithBlast += any;
  }
  EXPECT_EQ(framesWithBlast, 60) << "a blast lasts one second";
  EXPECT_EQ(centre, (std::vector<std::string>{"blast/start/0", "blast/start/1", "blast/start/2", "blast/start/3",
                                              "blast/start/4"}));
}

TEST(Bombs, BlastsPlayAtTheSavedVolumeLikeEveryOtherSound) {
  for (const float volume : {0.0f, 0.5f}) {
    SCOPED_TRACE(volume);
    LevelSession level(TinyMapJson({"#####", "#.1.#", "#####"}));
    level.prefs().SetFloat("volume", volume);
    ASSERT_TRUE(level.Start());
    PressBomb(level);
    level.RunFor(3.1);
    // Any of the three sources may be the one that plays, so only their sum can be checked.
    int plays = 0;
    for (const char* path : {"Sounds/Blast1", "Sounds/Blast2", "Sounds/Blast3"}) {
      auto* source = level.Get<AudioSource>(path);
      ASSERT_NE(source, nullptr) << path;
      EXPECT_FLOAT_EQ(source->volume(), volume) << path;
      plays += source->plays();
    }
    EXPECT_EQ(plays, 1) << "one of the three per explosion";
  }
}

}  // namespace
}  // namespace gb::testing

namespace gb::testing {
namespace {

// What makes a blast land, and leaves the play alone: the screen shakes more
// the nearer the blast, its first frames light the cell, a broken block
// throws chips that fade, and a death flashes the screen and holds the game
// still a moment. The same seed and input give the same dump; with "reduce
// motion" the screen neither shakes nor flashes.
TEST(Feedback, BlastsShakeLightAndThrowChipsADeathFlashesAndHoldsAndAllRepeat) {
  // The player stands beside a block and bombs it; then stays in the blast.
  const std::vector<std::string> room = {"#######", "#.....#", "#.+1..#", "#.....#", "#######"};
  // Plays the whole scene on a fresh level and returns the final dump as text. It uses EXPECT and
  // not ASSERT, because an ASSERT returns without a value and does not compile in a function that
  // returns a string.
  auto run = [&](bool reduceMotion, std::string* pictures) {
    LevelSession level(TinyMapJson(room));
    if (reduceMotion) level.prefs().SetInt(prefs::kReduceMotion, 1);
    EXPECT_TRUE(level.Start());
    PressBomb(level);
    level.RunFor(3.0);  // the fuse burns down
    Feedback* feedback = Feedback::Instance.get();
    const float timeBefore = Time::time();
    level.Frames(3);
    Json dump = level.session().Dump();
    int sparks = 0;
    // rfind with position 0 matches only at the very start of the path, so this counts the objects
    // whose path begins with "Spark".
    for (const Json& o : dump["objects"]) sparks += o["path"].get<std::string>().rfind("Spark", 0) == 0;
    // Checked for both settings: reduced motion takes away the shake and the flash, not the light
    // or the chips.
    EXPECT_EQ(sparks, 1 + 6) << "the light of the blast and six chips of the block";
    const Vector2 shake = Camera2D::main->shake;
    if (reduceMotion) {
      EXPECT_EQ(shake, Vector2::zero());
    } else {
      EXPECT_GT(shake.magnitude(), 1.0f) << "the blast at the player's feet shakes the screen";
    }
    if (pictures) level.session().SaveScreenshot(*pictures + "/feedback_blast.png");
    // The player stood in its own blast: the screen flashes and the game holds.
    const Image* flash = feedback->flash.get();
    // One line for both settings: the flash must be visible in the normal run and must not be with
    // reduced motion.
    EXPECT_EQ(flash->color.a > 0.1f, !reduceMotion);
    // Three frames at 60 a second would move the game's clock by 0.05 s; staying below 0.02 s
    // shows that it was held.
    EXPECT_LT(Time::time() - timeBefore, 0.02f) << "the game holds still a moment";
    if (pictures && !reduceMotion) level.session().SaveScreenshot(*pictures + "/feedback_death.png");
    level.RunFor(1.0);
    dump = level.session().Dump();
    sparks = 0;
    for (const Json& o : dump["objects"]) sparks += o["path"].get<std::string>().rfind("Spark", 0) == 0;
    EXPECT_EQ(sparks, 0) << "chips and light have faded";
    EXPECT_EQ(Camera2D::main->shake, Vector2::zero());
    return level.session().Dump().dump();
  };
  // When the variable is not set, getenv gives null and no pictures are saved. Otherwise only the
  // first run saves them.
  const char* folder = std::getenv("GRIDBLAST_TEST_PICTURES");
  std::string pictures = folder ? folder : "";
  const std::string first = run(false, folder ? &pictures : nullptr);
  // Compares the whole dump as text, so a difference in any dumped value fails the test.
  EXPECT_EQ(run(false, nullptr), first) << "the same seed and input, the same dump";
  run(true, nullptr);
}

// A death and a blast at the player's feet buzz the phone (and rumble the
// pads); a blast far off does not, and with vibration off nothing does.
TEST(Feedback, ADeathAndANearBlastBuzzUnlessVibrationIsOff) {
  // -1 leaves the setting unsaved, and the result must then be the same as with 1: vibration is on
  // by default.
  for (const int setting : {-1, 1, 0}) {
    SCOPED_TRACE("vibration " + std::to_string(setting));
    LevelSession level(TinyMapJson({"#######", "#.....#", "#..1..#", "#.....#", "#######"}));
    if (setting >= 0) level.prefs().SetInt(prefs::kVibration, setting);
    ASSERT_TRUE(level.Start());
    // The test goes by the difference from here, so buzzes from earlier rounds do not matter.
    const int before = device::buzzes();
    Feedback::Instance->Blast({40, 40});
    EXPECT_EQ(device::buzzes(), before) << "a blast far off";
    PressBomb(level);
    level.RunFor(3.5);  // the fuse burns down, at the player's feet
    EXPECT_EQ(device::buzzes() - before, setting == 0 ? 0 : 2) << "the blast and the death";
  }
}

}  // namespace
}  // namespace gb::testing
