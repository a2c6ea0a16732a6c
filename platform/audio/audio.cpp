#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/core/field_json.h"
#include "platform/core/files.h"
#include "platform/log/log.h"

namespace gb {
namespace {

// The mixer runs at the rate and layout the game's clips are made in
// (tools/sound writes 22.05 kHz mono), so no clip is converted as it loads;
// the device's own rate is SDL's to reach, on its audio thread.
constexpr int kRate = 22050;
constexpr int kChannels = 1;

// How long so many bytes of sound play.
float Seconds(Uint32 bytes, SDL_AudioFormat format, int channels, int rate) {
  const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
  return frameBytes > 0 && rate > 0 ? static_cast<float>(bytes) / static_cast<float>(frameBytes * rate) : 0.0f;
}

// A clip this long or longer is music: streamed, never decoded whole.
constexpr float kStreamedSeconds = 8.0f;

// How long an Ogg Vorbis file plays, from its headers alone: the rate in
// its first packet, the count of samples in its last page (a page is at most
// 64 KiB, so only the file's head and tail are read). 0 when the bytes are no
// such file.
float OggSeconds(SDL_RWops* file) {
  const Sint64 size = SDL_RWsize(file);
  if (size < 64) return 0.0f;
  const auto read = [file, size](Sint64 from, Sint64 count) {
    std::string bytes(static_cast<size_t>(std::min(count, size - from)), '\0');
    if (SDL_RWseek(file, from, RW_SEEK_SET) != from || SDL_RWread(file, bytes.data(), 1, bytes.size()) != bytes.size()) {
      bytes.clear();
    }
    return bytes;
  };
  const auto u32 = [](const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
  };
  const std::string head = read(0, 4096);
  const size_t header = head.find("\x01vorbis");
  if (head.compare(0, 4, "OggS") != 0 || header == std::string::npos || header + 16 > head.size()) return 0.0f;
  const uint32_t rate = u32(head, header + 12);
  constexpr Sint64 kLongestPage = 65307;
  const std::string tail = read(std::max<Sint64>(0, size - kLongestPage), kLongestPage);
  const size_t last = tail.rfind("OggS");
  if (rate == 0 || last == std::string::npos || last + 14 > tail.size()) return 0.0f;
  const uint64_t samples = (static_cast<uint64_t>(u32(tail, last + 10)) << 32) | u32(tail, last + 6);
  return static_cast<float>(static_cast<double>(samples) / rate);
}

}  // namespace

AudioSystem::AudioSystem(bool headless, bool silent) {
  if (headless) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  if (!silent) {
    if (SDL_WasInit(SDL_INIT_AUDIO) || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      // No change allowed: the device's rate and layout are SDL's to meet.
      open_ = Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, 512, nullptr, 0) == 0;
    }
    if (!open_) Debug::Log(std::string("Audio: no sound device (") + SDL_GetError() + "); the game runs silent");
  }
}

AudioSystem::~AudioSystem() {
  if (Engine* engine = Engine::TryCurrent()) engine->RemoveService(ServiceSlot::kAudio, this);
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  for (auto& [name, clip] : clips_) {
    if (!clip) continue;  // a clip that failed to load is kept as none
    if (clip->chunk) Mix_FreeChunk(clip->chunk);
    if (clip->music) Mix_FreeMusic(clip->music);
  }
  clips_.clear();
  if (open_) Mix_CloseAudio();
}

AudioSystem* AudioSystem::Current() { return Engine::ServiceIn<AudioSystem>(ServiceSlot::kAudio); }

void AudioSystem::SetPaused(bool paused) {
  paused_ = paused;
  Hold();
}

void AudioSystem::SetOutOfSight(bool outOfSight) {
  outOfSight_ = outOfSight;
  Hold();
}

void AudioSystem::Hold() {
  const bool hold = paused_ || outOfSight_;
  if (hold == held_) return;
  held_ = hold;
  if (!open_) return;
  if (hold) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

int AudioSystem::AllocateChannel() {
  if (!freeChannels_.empty()) {
    const int channel = freeChannels_.back();
    freeChannels_.pop_back();
    return channel;
  }
  const int channel = channels_++;
  if (open_) Mix_AllocateChannels(channels_);
  return channel;
}

void AudioSystem::FreeChannel(int channel) {
  if (channel < 0) return;
  if (open_) Mix_HaltChannel(channel);
  freeChannels_.push_back(channel);
}

const AudioClipData* AudioSystem::Load(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
  const std::string path = AssetPath("sound/" + name + ".ogg");
  auto data = std::make_unique<AudioClipData>();
  data->name = name;
  // The length comes from the file's own headers, so a silent run knows it
  // too. With a device a short clip is decoded whole (its chunk gives the
  // exact length); a long one stays in its file and is streamed.
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  bool loaded = false;
  if (file) {
    data->lengthSeconds = OggSeconds(file);
    loaded = data->lengthSeconds > 0.0f;
    if (!loaded) SDL_SetError("not an Ogg Vorbis file");
    if (loaded && open_ && SDL_RWseek(file, 0, RW_SEEK_SET) == 0) {
      if (data->lengthSeconds >= kStreamedSeconds) {
        data->music = Mix_LoadMUS_RW(file, 1);
        file = nullptr;
        loaded = data->music != nullptr;
      } else {
        data->chunk = Mix_LoadWAV_RW(file, 1);
        file = nullptr;
        int rate = 0, channels = 0;
        Uint16 format = 0;
        loaded = data->chunk && Mix_QuerySpec(&rate, &format, &channels);
        if (loaded) data->lengthSeconds = Seconds(data->chunk->alen, format, channels, rate);
      }
    }
    if (file) SDL_RWclose(file);
  }
  if (!loaded) {
    Debug::Log("Audio: cannot load " + path + ": " + SDL_GetError());
    if (data->chunk) Mix_FreeChunk(data->chunk);
    if (data->music) Mix_FreeMusic(data->music);
    clips_[name] = nullptr;
    return nullptr;
  }
  const AudioClipData* raw = data.get();
  clips_[name] = std::move(data);
  return raw;
}

AudioClip AudioClip::Named(const std::string& name) {
  AudioSystem* audio = AudioSystem::Current();
  return audio ? AudioClip(audio->Load(name)) : AudioClip();
}

const std::string& AudioClip::name() const {
  static const std::string kEmpty;
  return data_ ? data_->name : kEmpty;
}

std::string FieldCodec<AudioClip>::FromJson(const Json& j, AudioClip& clip) {
  if (!j.is_string()) return "expected a sound name, got " + JsonKind(j);
  clip = AudioClip::Named(j.get<std::string>());
  if (!clip) return "no sound is named \"" + j.get<std::string>() + "\"";
  return {};
}

// ---- AudioSource ------------------------------------------------------------------------

void AudioSource::Play() {
  ++plays_;
  playing_ = true;
  startedAt_ = Time::unscaledTime();
  AudioSystem* audio = AudioSystem::Current();
  if (!audio || !audio->open() || !clip) return;
  if (clip.data()->music) {
    // The stream is this source's now; whoever had it stops.
    audio->streaming_ = this;
    ApplyVolume();
    Mix_PlayMusic(clip.data()->music, loop ? -1 : 1);
    if (audio->held()) Mix_PauseMusic();
    return;
  }
  if (!clip.data()->chunk) return;
  if (channel_ < 0) channel_ = audio->AllocateChannel();
  Mix_HaltChannel(channel_);  // a restart, never a second copy
  ApplyVolume();
  Mix_PlayChannel(channel_, clip.data()->chunk, loop ? -1 : 0);
  if (audio->held()) Mix_Pause(channel_);  // it goes on with the rest
}

bool AudioSource::Streams() const {
  const AudioSystem* audio = AudioSystem::Current();
  return audio && audio->open() && audio->streaming_ == this;
}

void AudioSource::Stop() {
  playing_ = false;
  if (Streams()) {
    Mix_HaltMusic();
    AudioSystem::Current()->streaming_ = nullptr;
  }
  if (channel_ >= 0 && AudioSystem::Current() && AudioSystem::Current()->open()) Mix_HaltChannel(channel_);
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  // A streamed clip another source took the stream from has stopped.
  if (const AudioSystem* audio = AudioSystem::Current();
      clip.data()->music && audio && audio->open() && audio->streaming_ != this) {
    return false;
  }
  if (loop) return true;
  return Time::unscaledTime() - startedAt_ < clip.data()->lengthSeconds;
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
  ApplyVolume();
}

void AudioSource::ApplyVolume() {
  const int level = static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME));
  if (Streams()) Mix_VolumeMusic(level);
  if (channel_ >= 0 && AudioSystem::Current() && AudioSystem::Current()->open()) Mix_Volume(channel_, level);
}

void AudioSource::OnEnable() {
  if (playOnAwake && !played_) {
    played_ = true;
    Play();
  }
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  if (Streams()) {
    Mix_HaltMusic();
    AudioSystem::Current()->streaming_ = nullptr;
  }
  if (AudioSystem* audio = AudioSystem::Current()) audio->FreeChannel(channel_);
  channel_ = -1;
}

void AudioSource::Describe(FieldVisitor& v) {
  v.Field("clip", clip);
  v.Field("loop", loop);
  v.Field("playOnAwake", playOnAwake);
  v.Computed("volume", [this] { return volume_; }, [this](float value) { SetVolume(value); });
  v.Field("plays", plays_, FieldFlags::kPrivate);
  v.Computed("playing", [this] { return isPlaying(); });
}

}  // namespace gb
