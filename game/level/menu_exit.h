#pragma once
// The exit panel of a level. The menus fill in its operations; the bombs
// already ask it whether its panel is open.

#include "platform/core/engine.h"
#include "platform/core/singleton.h"

namespace gb {

class MenuExit : public Component {
  GB_COMPONENT(MenuExit)

  static inline Ref<MenuExit> instance;

  ObjectRef panelExit;

  void Describe(FieldVisitor& v) override { v.Field("panelExit", panelExit); }

 protected:
  void Awake() override { RegisterNewest(instance, this); }
};

}  // namespace gb
