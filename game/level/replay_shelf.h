#pragma once
// A match's SAVE REPLAY on its win card. The run keeps the commands of every
// level as it is played (see PlayerInputs); the button puts the match in a
// file beside the saves, to be played again with `gridblast --replay FILE`,
// and its caption says whether it went. Where the run keeps no replay (a
// replay itself, an online match, saves kept only in memory) the button is
// not shown.

#include <functional>
#include <string>

#include "game/foundation/language.h"
#include "platform/ui/graphic.h"

namespace gb {

class ReplayShelf : public Component {
  GB_COMPONENT(ReplayShelf)

  static inline Ref<ReplayShelf> instance;

  ObjectRef button;   // SAVE REPLAY: shown with the win card's own buttons
  Ref<Text> caption;  // its caption
  CaptionTexts savedCaption{{"REPLAY SAVED", "ПОВТОР СОХРАНЁН", "MAÇ KAYDEDİLDİ"}};
  CaptionTexts failedCaption{{"NOT SAVED", "НЕ СОХРАНЁН", "KAYDEDİLEMEDİ"}};
  // Set by the run: writes the match so far, and says the file ("" when it
  // could not be written).
  std::function<std::string()> keep;

  void Save();
  bool saved() const { return saved_; }

  void Describe(FieldVisitor& v) override;
  // Save.
  void Operations(OperationVisitor& v) override { v.Operation("Save", [this] { Save(); }); }

 protected:
  void Awake() override;
  void Update() override;

 private:
  bool saved_ = false;
};

}  // namespace gb
