// Character skins and the frame-stepping rule.

#include "game/foundation/sprite_names.h"
#include "game/player/animated_sprites.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/sprite_renderer.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/level_session.h"

namespace gb::testing {
namespace {


// Checks which sprite set a character gets and which of its sprites is on screen as time passes.
// The first test starts whole levels with saved skin choices; the others put a single renderer in
// an empty scene, with named sprites in its sets, so a sprite can be recognized by its name. After
// one frame for the start step, time moves on by 0.25 s, the length of one animation step, and the
// name shown is compared with the expected one. A saved skin number is not a set number: skin 8
// uses set 42.
TEST(CharacterSkins, ThePlayersSavedChoicePicksItsSet) {
  struct Case {
    std::map<std::string, int> saved;
    int player;
    int expectedSet;
  };
  // The last row also saves a skin for player 1, so player 2 must be seen to read its own key.
  // Skins 43 and 53 give sets 1 and 53.
  const std::vector<Case> cases = {
      {{{"keysPers2", 8}}, 2, 42},
      {{}, 1, 44},                        // nothing saved: skin 1
      {{{"keysPers1", 43}}, 1, 1},
      {{{"keysPers1", 7}, {"keysPers2", 53}}, 2, 53},
  };
  for (const Case& test : cases) {
    LevelSession level(TinyMapJson({"#####", "#1.2#", "#####"}));
    // Saved before Start, because the renderers choose their set as the level starts.
    for (const auto& [key, value] : test.saved) level.prefs().SetInt(key, value);
    ASSERT_TRUE(level.Start());
    level.Frames(1);
    auto* down = level.Get<AnimatedSpriteRenderer>("Player" + std::to_string(test.player) + "/Down");
    EXPECT_EQ(down->idleSprite().name(), CharacterBase(test.expectedSet) + "/down/idle");
    EXPECT_EQ(down->spriteRenderer()->sprite, down->idleSprite());
  }
}

// A renderer on its own object with every set named as the art names them.
class AnimationTest : public EngineTest {
 public:
  ~AnimationTest() override { engine.DestroyAll(); }

  AnimatedSpriteRenderer* Renderer(int player1, int keyPers, const std::string& facing, int frames) {
    AnimatedSpriteRenderer* made = nullptr;
    LoadScene("Animation" + std::to_string(scenes_++), [&] {
      GameObject* o = engine.CreateObject("Character");
      o->AddComponent<SpriteRenderer>();
      made = o->AddComponent<AnimatedSpriteRenderer>();
      // These are set while the scene loads, before the first frame, in which the set is chosen.
      made->player1 = player1;
      made->keyPers = keyPers;
      for (int set = 1; set <= 53; ++set) {
        // Sets are numbered from 1 to 53 and stored from index 0.
        SpriteSet& s = made->sets[static_cast<size_t>(set - 1)];
        const std::string base = CharacterBase(set) + "/" + facing + "/";
        // A death has no resting picture of its own, so its frame 0 takes that place.
        s.idle = Sprite::Named(base + (facing == "death" ? "0" : "idle"));
        for (int f = 0; f < frames; ++f) s.animation.push_back(Sprite::Named(base + std::to_string(f)));
      }
    });
    return made;
  }

  int scenes_ = 0;
};

TEST_F(AnimationTest, FixedSkinsAndOutOfRangeIndices) {
  struct Case {
    int player1;
    int keyPers;
    int expectedSet;  // 0: none
  };
  // Skin 1 uses set 44, so a renderer that followed keyPers in the first five rows would show 44
  // and fail. There are 53 skins, which makes 54 the first number without a set.
  const std::vector<Case> cases = {
      {5, 1, 5}, {6, 1, 11}, {7, 1, 6}, {8, 1, 10}, {9, 1, 33},  // fixed skins 31, 27, 32, 42, 44
      {0, 22, 9},                                                 // any other value keeps keyPers
      {12, 54, 0},                                                // past the last skin: no set
  };
  store.SetInt("keysPers1", 40);  // read only by player1 1..4
  for (const Case& test : cases) {
    SCOPED_TRACE(test.player1);
    AnimatedSpriteRenderer* r = Renderer(test.player1, test.keyPers, "down", 4);
    Frames(1);
    if (test.expectedSet == 0) {
      EXPECT_FALSE(r->idleSprite());
      EXPECT_FALSE(r->spriteRenderer()->sprite) << "an unknown skin shows no sprite";
    } else {
      EXPECT_EQ(r->idleSprite().name(), CharacterBase(test.expectedSet) + "/down/idle");
    }
  }
}

TEST_F(AnimationTest, ALoopShowsTheStillSpriteThenFramesOneTwoThreeZeroOne) {
  AnimatedSpriteRenderer* r = Renderer(1, 1, "down", 4);  // set 44
  r->idle = false;
  Frames(1);         // the start step
  // Steps fall at 0.25 s, 0.5 s and so on, while the looks fall at 0.1 s, 0.35 s, 0.6 s; a
  // rounding error in the time cannot change what is seen.
  RunSeconds(0.1);   // look between steps, never on one
  std::vector<std::string> shown{r->spriteRenderer()->sprite.name()};
  // The counter moves before the sprite is shown, so the first step shows frame 1, and frame 0
  // first appears when the counter wraps after 3.
  for (int step = 0; step < 5; ++step) {
    RunSeconds(0.25);
    shown.push_back(r->spriteRenderer()->sprite.name());
  }
  const std::string base = "character/set44/down/";
  EXPECT_EQ(shown, (std::vector<std::string>{base + "idle", base + "1", base + "2", base + "3", base + "0", base + "1"}));
}

TEST_F(AnimationTest, AClipWithoutLoopStaysOnItsLastFrameAndIdleShowsOnlyAtTheNextStep) {
  AnimatedSpriteRenderer* r = Renderer(1, 1, "death", 5);
  r->idle = false;
  r->loop = false;
  Frames(1);
  RunSeconds(0.1);
  std::vector<std::string> shown;
  // One step more than there are frames: steps 1 to 4 reach the last frame, and steps 5 and 6 must
  // stay there.
  for (int step = 0; step < 6; ++step) {
    RunSeconds(0.25);
    shown.push_back(r->spriteRenderer()->sprite.name());
  }
  const std::string base = "character/set44/death/";
  EXPECT_EQ(shown, (std::vector<std::string>{base + "1", base + "2", base + "3", base + "4", base + "4", base + "4"}));
  // After six steps the counter is past the last index, 4, so it cannot be used as a frame index
  // without a check.
  EXPECT_EQ(r->animationFrame(), 6) << "the counter keeps growing";

  r->idle = true;  // nothing changes until the next step
  EXPECT_EQ(r->spriteRenderer()->sprite.name(), base + "4");
  RunSeconds(0.25);
  EXPECT_EQ(r->spriteRenderer()->sprite.name(), base + "0");
}

TEST_F(AnimationTest, StepsStandStillWhileTheGameIsPausedAndGoOnWhileDisabled) {
  AnimatedSpriteRenderer* r = Renderer(1, 1, "down", 4);
  r->idle = false;
  Frames(1);
  Time::SetTimeScale(0.0f);
  // At normal speed 2 s would be eight steps.
  RunSeconds(2.0);
  EXPECT_EQ(r->animationFrame(), 0);
  Time::SetTimeScale(1.0f);
  r->SetEnabled(false);
  EXPECT_FALSE(r->spriteRenderer()->enabled()) << "disabled is hidden";
  // Holds two steps, at 0.25 s and 0.5 s, and ends clear of the third at 0.75 s.
  RunSeconds(0.55);
  EXPECT_EQ(r->animationFrame(), 2) << "the timer runs on while hidden";
  r->SetEnabled(true);
  EXPECT_TRUE(r->spriteRenderer()->enabled());
}

}  // namespace
}  // namespace gb::testing
