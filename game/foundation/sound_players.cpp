/*
 * Sets the volume again on every frame for the players whose loudness may change after Start.
 */
#include "game/foundation/sound_players.h"

#include "game/foundation/pref_keys.h"

namespace gb {

void SoundVzik::Update() {
  if (AudioSource* source = sound.get()) source->SetVolume(PlayerPrefs::GetFloat(prefs::kVolume));
}

void SoundVziks::Update() {
  if (AudioSource* source = sound.get()) source->SetVolume(PlayerPrefs::GetFloat(prefs::kVolume));
}

void FortuneSound::Update() {
  if (AudioSource* source = sound.get()) source->SetVolume(valueVol);
}

void HistoryFonSound::Update() {
  // The factor is needed here too, as this overrides the volume from Start: 0.8 plays at 0.4.
  if (AudioSource* source = sound.get()) source->SetVolume(valueVol * kFactor);
}

}  // namespace gb
