#pragma once
// Whether a person or the computer plays a player of a match: a switch on
// the character selection, saved under the player's key.

#include "platform/core/engine.h"
#include "platform/render/text.h"
#include "platform/ui/widgets.h"

namespace gb {

class PlayedBy : public Component {
  GB_COMPONENT(PlayedBy)

  int player = 2;
  Ref<Button> button;
  Ref<Text> caption;

  bool computer() const;
  void Toggle();
  void Describe(FieldVisitor& v) override;
  void Operations(OperationVisitor& v) override { v.Operation("Toggle", [this] { Toggle(); }); }

 protected:
  void Start() override { Show(); }

 private:
  void Show();
};

}  // namespace gb
