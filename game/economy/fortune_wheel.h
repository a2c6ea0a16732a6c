#pragma once
// The fortune wheel screen: a spin, paid for by a rewarded ad, pays the coins
// of the piece the wheel stops on straight into the saved balance. Demo
// shows the balance, drives the spin button and its label, starts the spin
// and books the prize; the ad buttons (RewardButton) decide when the spin
// button can be pressed.

#include "game/foundation/language.h"
#include "platform/core/engine.h"
#include "platform/ui/animator.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "platform/wheel/picker_wheel.h"

namespace gb {

class Demo : public Component {
  GB_COMPONENT(Demo)

  Ref<Button> uiSpinButton;
  Ref<Text> uiSpinButtonText;
  Ref<PickerWheel> wheel;
  Ref<Text> coinsText;
  int coinInRulett = 0;  // the screen's copy of the balance
  Ref<Animator> PlusDeneg;  // "PlusCoin": the prize pops up
  Ref<Text> PlusDenegText;

  // The spin button's label while the wheel turns, and at rest: in the
  // run's language, or for a language code.
  static std::string SpinningCaption();
  static std::string RestingCaption();
  static std::string SpinningCaption(const std::string& code);
  static std::string RestingCaption(const std::string& code);
  static const Captions kSpinningCaptions;
  static const Captions kRestingCaptions;

  void Describe(FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void OnSpin();
  void OnPrize(const WheelPiece& piece);
};

}  // namespace gb
