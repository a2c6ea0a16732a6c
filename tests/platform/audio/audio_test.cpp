// Audio sources: a play restarts rather than layers; volume applies at once.

#include <SDL_mixer.h>

#include "platform/audio/audio.h"
#include "tests/support/engine_fixture.h"

namespace gb::testing {
namespace {

class AudioTest : public EngineTest {
 public:
  AudioTest() : audio(true) {}
  ~AudioTest() override { engine.DestroyAll(); }
  AudioSource* Source(const char* clip) {
    AudioSource* source = engine.CreateObject(clip)->AddComponent<AudioSource>();
    source->clip = AudioClip::Named(clip);
    return source;
  }
  AudioSystem audio;
};

TEST_F(AudioTest, PlayRestartsTheClipInsteadOfLayeringIt) {
  ASSERT_TRUE(audio.open()) << "the dummy driver opens without a device";
  AudioSource* blast = Source("blast1");
  ASSERT_TRUE(blast->clip);
  EXPECT_NEAR(blast->clip.data()->lengthSeconds, 0.9f, 0.01f);
  blast->Play();
  RunSeconds(0.3);
  blast->Play();
  EXPECT_EQ(blast->plays(), 2);
  EXPECT_EQ(Mix_Playing(-1), 1) << "one channel plays, not two copies";
  RunSeconds(0.7);
  EXPECT_TRUE(blast->isPlaying()) << "the restart began 0.7 s ago, the clip is 0.9 s";
  RunSeconds(0.3);
  EXPECT_FALSE(blast->isPlaying());

  AudioSource* other = Source("click");
  other->Play();
  EXPECT_EQ(Mix_AllocateChannels(-1), 2) << "another source has a channel of its own";
}

TEST_F(AudioTest, VolumeSetWhilePlayingAppliesAtOnce) {
  AudioSource* music = Source("music_level");
  music->loop = true;
  music->SetVolume(0.5f);
  music->Play();
  int channel = -1;
  for (int c = 0; c < Mix_AllocateChannels(-1); ++c) {
    if (Mix_Playing(c)) channel = c;
  }
  ASSERT_GE(channel, 0);
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);
  music->SetVolume(0.25f);
  EXPECT_EQ(Mix_Volume(channel, -1), 32);
  EXPECT_EQ(music->volume(), 0.25f);
  RunSeconds(20.0);
  EXPECT_TRUE(music->isPlaying()) << "a looping clip plays until stopped";
  music->Stop();
  EXPECT_FALSE(music->isPlaying());
  music->SetVolume(7.0f);
  EXPECT_EQ(music->volume(), 1.0f);
}

}  // namespace
}  // namespace gb::testing
