#include "game/foundation/volume.h"

#include "game/foundation/pref_keys.h"
#include "platform/core/singleton.h"
#include "platform/prefs/preference_store.h"

namespace gb {

void SliderMusic::Awake() {
  RegisterNewest(Instance, this);
  if (PlayerPrefs::HasKey(prefs::kVolume)) valueVol = PlayerPrefs::GetFloat(prefs::kVolume);
}

void SliderMusic::Start() {
  // Like any change of the slider, this tells its listeners when the value differs.
  if (Slider* s = slider.get()) s->SetValue(valueVol);
}

void SliderMusic::Describe(FieldVisitor& v) {
  v.Field("slider", slider);
  v.Field("valueVol", valueVol);
}

void VolumeValue::Awake() { mainTheme = GetComponent<AudioSource>(); }

void VolumeValue::Start() {
  // The first start of a scene with the slider creates the saved volume.
  SliderMusic* slider = SliderMusic::Instance.get();
  if (!slider) return;
  if (AudioSource* theme = mainTheme.get()) theme->SetVolume(slider->valueVol);
  PlayerPrefs::SetFloat(prefs::kVolume, slider->valueVol);
}

void VolumeValue::SetVolume(float valueVol) {
  if (AudioSource* theme = mainTheme.get()) theme->SetVolume(valueVol);
  PlayerPrefs::SetFloat(prefs::kVolume, valueVol);
  if (Text* shown = percent.get()) shown->SetText(std::to_string(static_cast<int>(valueVol * 100.0f + 0.5f)) + "%");
}

void VolumeValue::Describe(FieldVisitor& v) {
  v.Field("mainTheme", mainTheme);
  v.Field("percent", percent);
}

}  // namespace gb
