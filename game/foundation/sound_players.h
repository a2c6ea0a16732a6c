#pragma once
// The sound players: one small component per sound of the game, beside one
// audio source. A caller names the sound by naming the class
// (SoundLose::Instance->SoundPlay()). Each player takes the saved volume at
// creation, applies it before its first frame, and the newest of each class
// answers for it.

#include "game/foundation/pref_keys.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/singleton.h"
#include "platform/prefs/preference_store.h"

namespace gb {

template <class Self>
class SoundPlayer : public Component {
 public:
  static inline Ref<Self> Instance;

  Ref<AudioSource> sound;

  // Starts the clip from its beginning, also when it is already playing.
  void SoundPlay() {
    if (AudioSource* source = sound.get()) source->Play();
  }

  void Describe(FieldVisitor& v) override {
    v.Field("sound", sound);
    v.Field("valueVol", valueVol, Self::kValueVolIsPublic ? FieldFlags::kNone : FieldFlags::kPrivate);
  }

 protected:
  static constexpr float kFactor = 1.0f;
  static constexpr bool kValueVolIsPublic = false;

  void Awake() override {
    RegisterNewest(Instance, static_cast<Self*>(this));
    if (PlayerPrefs::HasKey(prefs::kVolume)) valueVol = PlayerPrefs::GetFloat(prefs::kVolume);
    sound = GetComponent<AudioSource>();
  }
  void Start() override {
    if (AudioSource* source = sound.get()) source->SetVolume(valueVol * Self::kFactor);
  }

  float valueVol = 0.0f;
};

// Plays the newest player of a class, when there is one: Play<SoundBUY>().
template <class Sound>
void Play() {
  if (Sound* sound = Sound::Instance.get()) sound->SoundPlay();
}

// Plain players: their volume is set once, before the first frame.
#define GB_SOUND_PLAYER(Name)                                  \
  class Name : public SoundPlayer<Name> {                      \
    GB_COMPONENT(Name)                                         \
    friend class SoundPlayer<Name>;                            \
  };

GB_SOUND_PLAYER(SoundBonys)        // a power-up is taken
GB_SOUND_PLAYER(SoundSteps)        // a player or a ghost dies
GB_SOUND_PLAYER(SoundLose)         // a level is lost
GB_SOUND_PLAYER(SounFinal)         // a level or a match is won
GB_SOUND_PLAYER(VguhSound)         // a panel opens or closes; a wheel spin starts
GB_SOUND_PLAYER(SoundViborIgroka)  // a character is picked
GB_SOUND_PLAYER(SoundBUY)          // a shop item is bought
GB_SOUND_PLAYER(SoundNetDeneg)     // a purchase is refused for lack of coins
GB_SOUND_PLAYER(SoundCoinPlus)     // the wheel pays coins
GB_SOUND_PLAYER(SoundFire1)
GB_SOUND_PLAYER(SoundFire2)
GB_SOUND_PLAYER(SoundFire3)
GB_SOUND_PLAYER(SoundFonMusikMagaz)
// Beside the family above, cues of the game's own that tell things apart by
// ear: a power-up's kind (over the pickup's chime), a ghost's end (over the
// death sound), the exit opening.
GB_SOUND_PLAYER(SoundBonusBomb)
GB_SOUND_PLAYER(SoundBonusFire)
GB_SOUND_PLAYER(SoundBonusSpeed)
GB_SOUND_PLAYER(SoundGhostPop)
GB_SOUND_PLAYER(SoundExitOpen)

#undef GB_SOUND_PLAYER

// A bomb is placed; it plays a little softer than the rest.
class SoundBylk : public SoundPlayer<SoundBylk> {
  GB_COMPONENT(SoundBylk)
  friend class SoundPlayer<SoundBylk>;

 protected:
  static constexpr float kFactor = 0.6f;
};

// The two click sounds follow the volume slider at once: they read the saved
// volume every frame (0 when none is saved).
class SoundVzik : public SoundPlayer<SoundVzik> {
  GB_COMPONENT(SoundVzik)
  friend class SoundPlayer<SoundVzik>;

 protected:
  void Update() override;
};

class SoundVziks : public SoundPlayer<SoundVziks> {
  GB_COMPONENT(SoundVziks)
  friend class SoundPlayer<SoundVziks>;

 protected:
  void Update() override;
};

// Background music of the wheel screen; others mute and restore it by
// writing valueVol, which it applies every frame.
class FortuneSound : public SoundPlayer<FortuneSound> {
  GB_COMPONENT(FortuneSound)
  friend class SoundPlayer<FortuneSound>;
  using SoundPlayer<FortuneSound>::valueVol;

 protected:
  static constexpr bool kValueVolIsPublic = true;
  void Update() override;
};

// Background music of the levels, at half the volume; stopped for good when
// the level ends.
class HistoryFonSound : public SoundPlayer<HistoryFonSound> {
  GB_COMPONENT(HistoryFonSound)
  friend class SoundPlayer<HistoryFonSound>;
  using SoundPlayer<HistoryFonSound>::valueVol;

  void SoundStop() {
    if (AudioSource* source = sound.get()) source->Stop();
  }

 protected:
  static constexpr float kFactor = 0.5f;
  static constexpr bool kValueVolIsPublic = true;
  void Update() override;
};

}  // namespace gb
