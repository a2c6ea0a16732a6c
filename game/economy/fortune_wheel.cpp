/*
 * Runs the coin side of the wheel: a press on the spin button starts the picker, and the piece it
 * stops on is added to the balance and saved. Awake reads the saved balance before Start first
 * shows it. From then on `coinInRulett` is the working copy, which OnPrize changes and Update puts
 * on the label.
 */
#include "game/economy/fortune_wheel.h"

#include <algorithm>
#include <cstdint>

#include "game/economy/ad_scripts.h"
#include "game/foundation/language.h"
#include "game/foundation/pref_keys.h"
#include "game/foundation/sound_players.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"

namespace gb {
namespace {


void Show(const Ref<Text>& label, std::string text) {
  if (Text* t = label.get()) t->SetText(std::move(text));
}

}  // namespace

const Captions Demo::kSpinningCaptions{"SPIN", "КРУТИТСЯ", "ileri"};
// Only the second caption differs between the two sets; the other two read the same during a spin
// and at rest.
const Captions Demo::kRestingCaptions{"SPIN", "КРУТИТЬ", "ileri"};

std::string Demo::SpinningCaption() { return Pick(kSpinningCaptions); }
std::string Demo::RestingCaption() { return Pick(kRestingCaptions); }
std::string Demo::SpinningCaption(const std::string& code) { return Pick(code, kSpinningCaptions); }
std::string Demo::RestingCaption(const std::string& code) { return Pick(code, kRestingCaptions); }

void Demo::Awake() {
  // With no saved balance the field keeps the value it already has.
  if (PlayerPrefs::HasKey(prefs::kCoin)) coinInRulett = PlayerPrefs::GetInt(prefs::kCoin);
}

void Demo::Start() {
  Show(coinsText, std::to_string(coinInRulett));
  if (Button* button = uiSpinButton.get()) {
    const Ref<Demo> self(this);
    button->AddListener([self] {
      if (Demo* demo = self.get()) demo->OnSpin();
    });
  }
}

// Written every frame, so code that changes `coinInRulett` need not touch the label.
void Demo::Update() { Show(coinsText, std::to_string(coinInRulett)); }

void Demo::OnSpin() {
  if (RewardButton* buttons = RewardButton::instance.get()) buttons->CloseButtonPYSK();
  Show(uiSpinButtonText, SpinningCaption());
  PickerWheel* picker = wheel.get();
  if (!picker) return;
  // Both callbacks are set before Spin, so they are in place when it reports. This one captures
  // nothing and needs no handle.
  picker->SetSpinStartCallback([] {
    Play<VguhSound>();
    Debug::Log("Spin started..");
  });
  const Ref<Demo> self(this);
  picker->SetSpinEndCallback([self](const WheelPiece& piece) {
    // If the component ends during a spin, the handle is empty and the prize is neither added nor
    // saved.
    if (Demo* demo = self.get()) demo->OnPrize(piece);
  });
  picker->Spin();
}

void Demo::OnPrize(const WheelPiece& piece) {
  Show(uiSpinButtonText, RestingCaption());
  Show(PlusDenegText, "+" + std::to_string(piece.amount));
  if (Animator* animation = PlusDeneg.get()) animation->SetTrigger("PlusCoin");
  // A balance at the top of the range stays there instead of turning over.
  coinInRulett = SaturatingAdd(coinInRulett, piece.amount);
  Play<SoundCoinPlus>();
  // Saved after the addition, so the next Awake reads a balance that includes this prize.
  PlayerPrefs::SetInt(prefs::kCoin, coinInRulett);
}

void Demo::Describe(FieldVisitor& v) {
  v.Field("uiSpinButton", uiSpinButton);
  v.Field("uiSpinButtonText", uiSpinButtonText);
  v.Field("wheel", wheel);
  v.Field("coinsText", coinsText);
  v.Field("coinInRulett", coinInRulett);
  v.Field("PlusDeneg", PlusDeneg);
  v.Field("PlusDenegText", PlusDenegText);
}

}  // namespace gb
