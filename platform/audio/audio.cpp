#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/core/field_json.h"
#include "platform/core/files.h"
#include "platform/log/log.h"

namespace gb {
namespace {

AudioSystem* gCurrent = nullptr;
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

}  // namespace

AudioSystem::AudioSystem(bool headless, bool silent) {
  gCurrent = this;
  if (headless) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  if (!silent) {
    if (SDL_WasInit(SDL_INIT_AUDIO) || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      // No change allowed: the device's rate and layout are SDL's to meet.
      open_ = Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, 512, nullptr, 0) == 0;
    }
    if (!open_) Debug::Log(std::string("Audio: no sound device (") + SDL_GetError() + "); the game runs silent");
  }
  if (Engine* engine = Engine::TryCurrent()) engine->SetService(ServiceSlot::kAudio, this);
}

AudioSystem::~AudioSystem() {
  if (Engine* engine = Engine::TryCurrent()) engine->RemoveService(ServiceSlot::kAudio, this);
  if (open_) Mix_HaltChannel(-1);
  for (auto& [name, clip] : clips_) {
    if (clip && clip->chunk) Mix_FreeChunk(clip->chunk);  // a clip that failed to load is kept as none
  }
  clips_.clear();
  if (open_) Mix_CloseAudio();
  if (gCurrent == this) gCurrent = nullptr;
}

AudioSystem* AudioSystem::Current() { return gCurrent; }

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
  } else {
    Mix_Resume(-1);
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
  const std::string path = AssetPath("sound/" + name + ".wav");
  auto data = std::make_unique<AudioClipData>();
  data->name = name;
  // Read once: with a device the mixer's chunk gives the length; without one
  // the file's own header does, so a silent run knows it too.
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  bool loaded = false;
  if (file && open_) {
    data->chunk = Mix_LoadWAV_RW(file, 1);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    loaded = data->chunk && Mix_QuerySpec(&rate, &format, &channels);
    if (loaded) data->lengthSeconds = Seconds(data->chunk->alen, format, channels, rate);
  } else if (file) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    loaded = SDL_LoadWAV_RW(file, 1, &spec, &buffer, &bytes) != nullptr;
    if (loaded) {
      data->lengthSeconds = Seconds(bytes, spec.format, spec.channels, spec.freq);
      SDL_FreeWAV(buffer);
    }
  }
  if (!loaded) {
    Debug::Log("Audio: cannot load " + path + ": " + SDL_GetError());
    if (data->chunk) Mix_FreeChunk(data->chunk);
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
  if (!audio || !audio->open() || !clip || !clip.data()->chunk) return;
  if (channel_ < 0) channel_ = audio->AllocateChannel();
  Mix_HaltChannel(channel_);  // a restart, never a second copy
  ApplyVolume();
  Mix_PlayChannel(channel_, clip.data()->chunk, loop ? -1 : 0);
  if (audio->paused()) Mix_Pause(channel_);  // it goes on with the rest
}

void AudioSource::Stop() {
  playing_ = false;
  if (channel_ >= 0 && AudioSystem::Current() && AudioSystem::Current()->open()) Mix_HaltChannel(channel_);
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  if (loop) return true;
  return Time::unscaledTime() - startedAt_ < clip.data()->lengthSeconds;
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
  ApplyVolume();
}

void AudioSource::ApplyVolume() {
  if (channel_ >= 0 && AudioSystem::Current() && AudioSystem::Current()->open()) {
    Mix_Volume(channel_, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
  }
}

void AudioSource::OnEnable() {
  if (playOnAwake && !played_) {
    played_ = true;
    Play();
  }
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  if (AudioSystem* audio = AudioSystem::Current()) audio->FreeChannel(channel_);
  channel_ = -1;
}

void AudioSource::Describe(FieldVisitor& v) {
  v.Field("clip", clip);
  v.Field("loop", loop);
  v.Field("playOnAwake", playOnAwake);
  v.Field("volume", volume_, FieldFlags::kPrivate);
  v.Field("plays", plays_, FieldFlags::kPrivate);
  v.Computed("playing", [this] { return isPlaying(); });
}

}  // namespace gb
