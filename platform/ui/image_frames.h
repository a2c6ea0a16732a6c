#pragma once
// Shows a list of sprites one after the other on the Image of its object, on
// game time: a character walking in a menu, a showreel in the gallery.

#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/graphic.h"

namespace gb {

class ImageFrames : public Component {
  GB_COMPONENT(ImageFrames)

  std::vector<Sprite> frames;
  float secondsPerFrame = 0.18f;

  void Describe(FieldVisitor& v) override {
    v.Field("frames", frames);
    v.Field("secondsPerFrame", secondsPerFrame);
  }

 protected:
  void Start() override { InvokeRepeating(&ImageFrames::Next, secondsPerFrame, secondsPerFrame); }

 private:
  void Next() {
    if (frames.empty()) return;
    index_ = (index_ + 1) % frames.size();
    if (auto* image = GetComponent<Image>()) image->sprite = frames[index_];
  }
  size_t index_ = 0;
};

}  // namespace gb
