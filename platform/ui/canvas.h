#pragma once
// The root of a user-interface tree. Canvases draw after the world, in their
// sorting order; everything under one draws in hierarchy order, children over
// their parents.

#include "platform/core/engine.h"

namespace gb {

class Canvas : public Component {
  GB_COMPONENT(Canvas)

  int sortingOrder = 0;
  // Whether keys and pads play the canvas itself (a menu); panels over it that
  // take the whole screen are played either way (see focus.h).
  bool navigable = true;

  void Describe(FieldVisitor& v) override {
    v.Field("sortingOrder", sortingOrder);
    v.Field("navigable", navigable);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace gb
