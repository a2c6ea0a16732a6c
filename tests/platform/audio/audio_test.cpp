// Audio sources: a play restarts rather than layers; volume applies at once;
// music streams.

#include <map>
#include <string>

#include <SDL_mixer.h>

#include "platform/audio/audio.h"
#include "tests/support/engine_fixture.h"

namespace gb::testing {
namespace {

// Plays clips through SDL_mixer and asks the mixer itself what is playing and how loud. The
// fixture opens an AudioSystem and hands it to the engine before a test makes its first source.
// Its destructor destroys the objects first, because the audio member goes before the engine of
// the base class does. The last test needs no engine and builds its own audio systems.
class AudioTest : public EngineTest {
 public:
  AudioTest() : audio(true) { engine.SetService(ServiceSlot::kAudio, &audio); }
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
  // With -1 the mixer gives the number of channels playing, so a layered copy would make it 2.
  EXPECT_EQ(Mix_Playing(-1), 1) << "one channel plays, not two copies";
  // This is 1.0 s after the first play, when the 0.9 s clip would have ended without the restart.
  // The next 0.3 s take the restart to its own end.
  RunSeconds(0.7);
  EXPECT_TRUE(blast->isPlaying()) << "the restart began 0.7 s ago, the clip is 0.9 s";
  RunSeconds(0.3);
  EXPECT_FALSE(blast->isPlaying());

  AudioSource* other = Source("click");
  other->Play();
  // With -1 this changes nothing and only reports how many channels there are.
  EXPECT_EQ(Mix_AllocateChannels(-1), 2) << "another source has a channel of its own";
}

TEST_F(AudioTest, VolumeSetWhilePlayingAppliesAtOnce) {
  AudioSource* blast = Source("blast2");
  blast->SetVolume(0.5f);
  blast->Play();
  int channel = -1;
  for (int c = 0; c < Mix_AllocateChannels(-1); ++c) {
    if (Mix_Playing(c)) channel = c;
  }
  ASSERT_GE(channel, 0);
  // A volume of -1 only reads the channel. The mixer's scale ends at 128, so 0.5 is 64 and 0.25 is
  // 32.
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);
  blast->SetVolume(0.25f);
  EXPECT_EQ(Mix_Volume(channel, -1), 32);
  EXPECT_EQ(blast->volume(), 0.25f);
  // A volume above 1 is held at 1.
  blast->SetVolume(7.0f);
  EXPECT_EQ(blast->volume(), 1.0f);
}

// Music is streamed from its file: one stream, its own volume, held with the
// channels, and the last source played has it.
TEST_F(AudioTest, MusicIsStreamedOneAtATime) {
  AudioSource* level = Source("music_level");
  ASSERT_TRUE(level->clip);
  EXPECT_EQ(level->clip.data()->chunk, nullptr) << "music is never decoded whole";
  ASSERT_NE(level->clip.data()->music, nullptr);
  level->loop = true;
  level->SetVolume(0.5f);
  level->Play();
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_EQ(Mix_Playing(-1), 0) << "no channel plays it";
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  level->SetVolume(0.25f);
  EXPECT_EQ(Mix_VolumeMusic(-1), 32);
  RunSeconds(20.0);
  EXPECT_TRUE(level->isPlaying()) << "a looping clip plays until stopped";

  audio.SetPaused(true);
  EXPECT_EQ(Mix_PausedMusic(), 1);
  audio.SetPaused(false);
  EXPECT_EQ(Mix_PausedMusic(), 0);

  AudioSource* wheel = Source("music_wheel");
  wheel->loop = true;
  wheel->SetVolume(1.0f);
  wheel->Play();
  // There is one stream, so playing the wheel's music takes it from the level's.
  EXPECT_EQ(audio.streaming(), wheel);
  EXPECT_FALSE(level->isPlaying()) << "the stream went to the wheel's music";
  level->SetVolume(0.1f);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME) << "a source without the stream leaves its volume alone";
  level->Stop();
  EXPECT_EQ(Mix_PlayingMusic(), 1) << "stopping a source without the stream stops nothing";
  wheel->Stop();
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_EQ(audio.streaming(), nullptr);
}

// The clips are Ogg Vorbis: the mixer decodes the short ones whole, and a
// silent run, which decodes nothing, reads the same length from the files'
// headers (music is streamed, its length read from them in both).
TEST(AudioClips, ASilentRunKnowsEachClipsLengthAsTheMixerDecodesIt) {
  const char* names[] = {"click", "blast1", "coins_won", "character_chosen", "music_theme", "music_wheel"};
  std::map<std::string, float> decoded;
  {
    AudioSystem audio(true);
    ASSERT_TRUE(audio.open());
    for (const char* name : names) {
      const AudioClipData* clip = audio.Load(name);
      ASSERT_NE(clip, nullptr) << name;
      decoded[name] = clip->lengthSeconds;
    }
  }
  AudioSystem silent(true, true);
  for (const char* name : names) {
    const AudioClipData* clip = silent.Load(name);
    ASSERT_NE(clip, nullptr) << name;
    // Rules out a length of zero, which could otherwise agree with an equally empty reading from
    // the first run.
    EXPECT_GT(clip->lengthSeconds, 0.05f) << name;
    EXPECT_NEAR(clip->lengthSeconds, decoded[name], 2.0f / 22050.0f) << name;
  }
}

}  // namespace
}  // namespace gb::testing
