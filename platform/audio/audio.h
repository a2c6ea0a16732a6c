#pragma once
// Audio on SDL2_mixer. Clips are Ogg Vorbis files under sound/ in the assets.
// An AudioSource plays one clip on a mixer channel of its own: Play starts it
// from the beginning, and restarts it when it is already playing, so one
// source never layers two copies. A volume set while playing applies at once.
// A long clip (music) is not decoded whole but streamed from its file as it
// plays; one streams at a time, and the last one played has the stream.
//
// Headless there is no device (SDL's dummy driver); each source still counts
// its plays and knows, from the clip's length and the run's clock, whether it
// is playing, so a dump shows the same sound every run.

#include <map>
#include <memory>
#include <string>

#include "platform/core/engine.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace gb {

struct AudioClipData {
  std::string name;
  Mix_Chunk* chunk = nullptr;     // a short clip, decoded whole
  _Mix_Music* music = nullptr;    // a long one, streamed as it plays
  float lengthSeconds = 0.0f;
};

// A handle to a loaded clip; empty when the clip could not be loaded.
class AudioClip {
 public:
  AudioClip() = default;
  explicit AudioClip(const AudioClipData* data) : data_(data) {}
  // The clip sound/NAME.ogg (loaded once), or empty and one log line.
  static AudioClip Named(const std::string& name);
  const AudioClipData* data() const { return data_; }
  const std::string& name() const;
  explicit operator bool() const { return data_ != nullptr; }

 private:
  const AudioClipData* data_ = nullptr;
};

template <>
struct FieldCodec<AudioClip> {
  static void ToJson(const AudioClip& clip, Json& out) {
    if (clip) {
      json::Set(out, clip.name());
    } else {
      json::Set(out, nullptr);
    }
  }
  static std::string FromJson(const Json& j, AudioClip& clip);
};

class AudioSystem : public EngineService {
 public:
  // Opens the mixer (headless: the dummy driver); without a device the game
  // runs silent. A silent system opens none at all: a headless run counts its
  // sounds the same, and neither waits for an audio thread to start or stop.
  explicit AudioSystem(bool headless, bool silent = false);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;
  static AudioSystem* Current();

  bool open() const { return open_; }
  int AllocateChannel();
  void FreeChannel(int channel);
  const AudioClipData* Load(const std::string& name);
  // Holds every channel where it is (a full-screen ad) and goes on after.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  // The same hold while nobody can see the game (a hidden tab or window, the
  // app in the background); the channels go on once neither hold is left.
  void SetOutOfSight(bool outOfSight);
  bool held() const { return held_; }
  // The source that plays a streamed clip now, if any.
  const class AudioSource* streaming() const { return streaming_; }

 private:
  friend class AudioSource;
  void Hold();
  class AudioSource* streaming_ = nullptr;

  bool open_ = false;
  bool paused_ = false;
  bool outOfSight_ = false;
  bool held_ = false;
  int channels_ = 0;
  std::vector<int> freeChannels_;
  std::map<std::string, std::unique_ptr<AudioClipData>> clips_;
};

class AudioSource : public Component {
  GB_COMPONENT(AudioSource)

  AudioClip clip;
  bool loop = false;
  bool playOnAwake = false;

  void Play();
  void Stop();
  bool isPlaying() const;
  float volume() const { return volume_; }
  // 0 (silent) .. 1; applies at once, also to a clip that is playing.
  void SetVolume(float volume);
  int plays() const { return plays_; }

  void Describe(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ApplyVolume();
  bool Streams() const;  // its clip is streamed and it has the stream
  float volume_ = 1.0f;
  int plays_ = 0;
  int channel_ = -1;
  bool playing_ = false;
  double startedAt_ = 0.0;  // run seconds
  bool played_ = false;     // has played on awake
};

}  // namespace gb
