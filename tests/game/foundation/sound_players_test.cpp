// The sound players and the volume setting.

#include "game/foundation/sound_players.h"
#include "game/foundation/volume.h"
#include "scenes/ui_kit.h"
#include "tests/support/headless.h"

namespace gb::testing {
namespace {

// Checks how the saved volume reaches the sound players' audio sources. Each test fills the store
// first and then loads a scene, because some players take the volume once, when they are created,
// while others read it again each frame. The order of saving, building and running frames
// therefore decides which volume a player ends up with. The slider test closes the loop: moving
// the slider writes the volume that players created later would read.
class SoundPlayersTest : public HeadlessTest {
 public:
  // The audio service is in place before a test body creates its first AudioSource.
  SoundPlayersTest() : audio(true) { engine.SetService(ServiceSlot::kAudio, &audio); }

  template <class Player>
  Player* Add(const char* clip) {
    GameObject* o = engine.CreateObject(Player::kTypeName);
    // The source and its clip go on first, so they are already there when the player component is
    // added.
    o->AddComponent<AudioSource>()->clip = AudioClip::Named(clip);
    return o->AddComponent<Player>();
  }
  void Build() {
    // The counter gives each load a new scene name, "Sounds0" then "Sounds1", and the fields are
    // pointed at the new scene's players.
    LoadScene("Sounds" + std::to_string(loads++), [this] {
      bylk = Add<SoundBylk>("bomb_placed");
      lose = Add<SoundLose>("level_lost");
      music = Add<HistoryFonSound>("music_level");
      click = Add<SoundVzik>("click");
      fortune = Add<FortuneSound>("music_wheel");
    });
    Frames(1);
  }
  static float Volume(Component* player) { return player->GetComponent<AudioSource>()->volume(); }

  AudioSystem audio;
  int loads = 0;
  SoundBylk* bylk = nullptr;
  SoundLose* lose = nullptr;
  HistoryFonSound* music = nullptr;
  SoundVzik* click = nullptr;
  FortuneSound* fortune = nullptr;
};

TEST_F(SoundPlayersTest, TheSavedVolumeTimesEachPlayersFactor) {
  store.SetFloat("volume", 0.8f);
  Build();
  // This player scales the saved volume by 0.6: 0.8 becomes 0.48. The music below scales it by
  // 0.5, to 0.4.
  EXPECT_FLOAT_EQ(Volume(bylk), 0.8f * 0.6f);
  EXPECT_FLOAT_EQ(Volume(lose), 0.8f);
  EXPECT_FLOAT_EQ(Volume(music), 0.8f * 0.5f);
  EXPECT_FLOAT_EQ(Volume(click), 0.8f);

  // The four that read every frame follow at once; the others keep theirs.
  store.SetFloat("volume", 0.3f);
  music->valueVol = 0.0f;
  fortune->valueVol = 0.2f;
  Frames(1);
  EXPECT_FLOAT_EQ(Volume(click), 0.3f);
  EXPECT_FLOAT_EQ(Volume(music), 0.0f) << "muted by its valueVol";
  // The wheel's music takes its valueVol as it is: multiplied by the saved 0.3 it would be 0.06.
  EXPECT_FLOAT_EQ(Volume(fortune), 0.2f);
  EXPECT_FLOAT_EQ(Volume(lose), 0.8f) << "the next scene takes the new volume";
}

TEST_F(SoundPlayersTest, WithoutASavedVolumeThePlayersAreSilent) {
  Build();
  EXPECT_EQ(Volume(bylk), 0.0f);
  EXPECT_EQ(Volume(lose), 0.0f);
  EXPECT_EQ(Volume(click), 0.0f) << "the per-frame readers read 0.0";
}

TEST_F(SoundPlayersTest, PlayRestartsAndTheNewestPlayerAnswers) {
  store.SetFloat("volume", 1.0f);
  Build();
  lose->SoundPlay();
  lose->SoundPlay();
  EXPECT_EQ(lose->GetComponent<AudioSource>()->plays(), 2);
  EXPECT_EQ(SoundLose::Instance.get(), lose);
  // Taken before the second Build overwrites the pointer. It turns false once the scene change has
  // destroyed the first player, and the raw pointer could not show that.
  const Ref<SoundLose> first(lose);
  Build();
  EXPECT_FALSE(first);
  EXPECT_EQ(SoundLose::Instance.get(), lose) << "the second scene's player";
  music->SoundStop();
  EXPECT_FALSE(music->GetComponent<AudioSource>()->isPlaying());
}

TEST_F(SoundPlayersTest, TheSliderSavesTheVolumeTheFirstTimeAndOnEveryMove) {
  Slider* slider = nullptr;
  VolumeValue* volume = nullptr;
  LoadScene("Menu", [&] {
    GameObject* canvas = ui::MakeCanvas("Canvas");
    GameObject* sliderObject = ui::MakePinned(canvas, "Volume", {0.5f, 0.5f}, {0, 0}, {400, 24});
    slider = ui::MakeSlider(sliderObject);
    sliderObject->AddComponent<SliderMusic>()->slider = slider;
    GameObject* theme = engine.CreateObject("Theme");
    theme->AddComponent<AudioSource>()->clip = AudioClip::Named("music_theme");
    volume = theme->AddComponent<VolumeValue>();
    // The lambda copies the pointer, so it must be added after volume is assigned; earlier it
    // would capture null.
    slider->AddListener([volume](float v) { volume->SetVolume(v); });
    bylk = Add<SoundBylk>("bomb_placed");
  });
  Frames(1);
  EXPECT_FLOAT_EQ(store.GetFloat("volume"), 0.5f) << "a fresh install saves the slider's 0.5";
  EXPECT_FLOAT_EQ(volume->mainTheme->volume(), 0.5f);
  EXPECT_EQ(Volume(bylk), 0.0f) << "created before the volume was saved";
  // No frame runs before the checks, so the listener must save and apply the volume within
  // SetValue.
  slider->SetValue(0.3f);
  EXPECT_FLOAT_EQ(store.GetFloat("volume"), 0.3f);
  EXPECT_FLOAT_EQ(volume->mainTheme->volume(), 0.3f);
}

}  // namespace
}  // namespace gb::testing
