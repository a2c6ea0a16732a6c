#pragma once
// The volume setting: the slider's remembered position, and the writer of the
// saved volume that also plays the main theme.

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"

namespace gb {

class SliderMusic : public Component {
  GB_COMPONENT(SliderMusic)

  static inline Ref<SliderMusic> Instance;

  Ref<Slider> slider;
  float valueVol = 0.5f;  // the slider position to show

  void Describe(FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;
};

class VolumeValue : public Component {
  GB_COMPONENT(VolumeValue)

  Ref<AudioSource> mainTheme;
  Ref<Text> percent;  // the volume in per cent beside the slider

  // Bound to the slider's value-changed event: the theme follows at once,
  // the value is saved and shown.
  void SetVolume(float valueVol);
  void Describe(FieldVisitor& v) override;
  void Operations(OperationVisitor& v) override { v.Operation("SetVolume", [this](float value) { SetVolume(value); }); }

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace gb
