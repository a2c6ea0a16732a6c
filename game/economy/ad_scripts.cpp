/*
 * Loads, shows and replaces ads, and ties the rewarded one to the wheel screen's buttons. Awake
 * builds a loader, Request starts a load, HandleAdLoaded keeps the ad in `ad_`, and AttachAndShow
 * hooks up that ad's events and puts it on screen. The shared handlers log first, then call a hook
 * of the concrete class, which is where the two kinds of ad differ. For the rewarded kind the
 * cycle closes through RewardButton: a reward opens the spin, and the spin asks for the next ad.
 * Components find each other through static `instance` handles, and an empty handle skips the
 * step.
 */
#include "game/economy/ad_scripts.h"

#include "game/foundation/pref_keys.h"
#include "game/foundation/sound_players.h"
#include "game/level/game_manager.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"

namespace gb {

// ---- The pattern of both ad components ------------------------------------------------------

template <class Self, class AdType>
void AdScript<Self, AdType>::Awake() {
  if (ads::AdService* service = ads::AdService::Current()) {
    // Chosen at compile time because `loader_` has a different type in each instantiation: with a
    // plain `if`, the branch for the other kind would not compile.
    if constexpr (std::is_same_v<AdType, ads::InterstitialAd>) {
      loader_ = service->CreateInterstitialLoader();
    } else {
      loader_ = service->CreateRewardedLoader();
    }
    // The handlers reach the component through a handle: nothing is called
    // on a component that has ended with its scene.
    Ref<Self> self = static_cast<Self*>(this);
    ads::Loader<AdType>* loader = loader_.get();
    loader_->loaded += [self, loader](std::shared_ptr<AdType> ad) {
      if (Self* script = self.get()) script->HandleAdLoaded(loader, std::move(ad));
    };
    loader_->failedToLoad += [self, loader](const std::string& error) {
      if (Self* script = self.get()) script->HandleAdFailedToLoad(loader, error);
    };
  }
  instance = static_cast<Self*>(this);
}

template <class Self, class AdType>
void AdScript<Self, AdType>::DisplayMessage(const std::string& line) {
  // The first line goes in without a separator: "a" and then "b" gives "b", the dashes, "a".
  message = message.empty() ? line : line + "\n--------\n" + message;
  Debug::Log(line);
}

template <class Self, class AdType>
ads::AdRequest AdScript<Self, AdType>::CreateAdRequest(const std::string& adUnitId) {
  ads::AdService* service = ads::AdService::Current();
  return service ? service->MakeRequest(adUnitId) : ads::AdRequest{adUnitId};
}

template <class Self, class AdType>
void AdScript<Self, AdType>::Request(const std::string& adUnitId) {
  ads::AdService* service = ads::AdService::Current();
  if (service) service->SetAgeRestrictedUser(true);
  // The reference stays until the next load or a dismissal.
  if (ad_) ad_->Destroy();
  // A component that woke without an ad service has no loader, so the request ends here and no
  // handler follows.
  if (loader_) loader_->Load(CreateAdRequest(adUnitId));
}

template <class Self, class AdType>
bool AdScript<Self, AdType>::AttachAndShow() {
  if (!ad_) return false;
  Ref<Self> self = static_cast<Self*>(this);
  // The handlers get a plain pointer, not the shared one: an ad whose own events held a shared_ptr
  // to it would keep itself alive after `ad_` lets go.
  AdType* ad = ad_.get();
  ad->clicked += [self, ad] {
    if (Self* script = self.get()) script->HandleAdClicked(ad);
  };
  ad->shown += [self, ad] {
    if (Self* script = self.get()) script->HandleAdShown(ad);
  };
  ad->failedToShow += [self, ad](const std::string& error) {
    if (Self* script = self.get()) script->HandleAdFailedToShow(ad, error);
  };
  ad->impression += [self, ad](const ads::ImpressionData* data) {
    if (Self* script = self.get()) script->HandleImpression(ad, data);
  };
  ad->dismissed += [self, ad] {
    if (Self* script = self.get()) script->HandleAdDismissed(ad);
  };
  // Hooks are called on Self directly, without virtual dispatch, so a new ad component must define
  // each of them, empty if need be. This one runs before Show, so the reward handler is in place
  // when the ad starts.
  static_cast<Self*>(this)->AttachMore(*ad);
  ad->Show();
  // True says only that a show was asked for; a failure after that arrives through failedToShow.
  return true;
}

template <class Self, class AdType>
void AdScript<Self, AdType>::HandleAdLoaded(ads::Loader<AdType>*, std::shared_ptr<AdType> ad) {
  DisplayMessage("HandleAdLoaded event received");
  // Stored before the hook runs: OnLoaded of the rewarded kind opens the ad button, and a press
  // needs the ad to be held already.
  ad_ = std::move(ad);
  static_cast<Self*>(this)->OnLoaded();
}

template <class Self, class AdType>
void AdScript<Self, AdType>::HandleAdFailedToLoad(ads::Loader<AdType>*, const std::string& error) {
  DisplayMessage("HandleAdFailedToLoad event received with message: " + error);
  static_cast<Self*>(this)->OnFailedToLoad();
}

template <class Self, class AdType>
void AdScript<Self, AdType>::HandleAdClicked(ads::Ad*) {
  DisplayMessage("HandleAdClicked event received");
}

template <class Self, class AdType>
void AdScript<Self, AdType>::HandleAdShown(ads::Ad*) {
  DisplayMessage("HandleAdShown event received");
  static_cast<Self*>(this)->OnShown();
}

template <class Self, class AdType>
void AdScript<Self, AdType>::HandleAdDismissed(ads::Ad*) {
  DisplayMessage("HandleAdDismissed event received");
  // The ad is let go before the hook, because OnDismissed may request a new one, and Request would
  // otherwise destroy this ad a second time.
  if (ad_) {
    ad_->Destroy();
    ad_.reset();
  }
  static_cast<Self*>(this)->OnDismissed();
}

template <class Self, class AdType>
void AdScript<Self, AdType>::HandleImpression(ads::Ad*, const ads::ImpressionData* data) {
  // Missing data and data without raw text both log as "null".
  const std::string text = data && data->rawText ? *data->rawText : "null";
  DisplayMessage("HandleImpression event received with data: " + text);
}

template <class Self, class AdType>
void AdScript<Self, AdType>::HandleAdFailedToShow(ads::Ad*, const std::string& error) {
  DisplayMessage("HandleAdFailedToShow event received with message: " + error);
  static_cast<Self*>(this)->OnFailedToShow();
}

template <class Self, class AdType>
void AdScript<Self, AdType>::DescribeAd(FieldVisitor& v, const char* loaderName, const char* adName) {
  v.Field("message", message, FieldFlags::kPrivate);
  // The inspected fields tell only whether a loader and an ad are held, not what they are.
  v.Computed(loaderName, [this] { return loader_ != nullptr; });
  v.Computed(adName, [this] { return ad_ != nullptr; });
}

// The template bodies live in this .cpp, so other units can link only to the instantiations named
// here; a third ad component needs its own line.
template class AdScript<InterstitialAdScript, ads::InterstitialAd>;
template class AdScript<RewardedAdScript, ads::RewardedAd>;

// ---- InterstitialAdScript ---------------------------------------------------------------------

void InterstitialAdScript::RequestInterstitial() {
  ads::AdService* service = ads::AdService::Current();
  Request(service ? service->interstitialUnitId() : std::string());
  DisplayMessage("Interstitial is requested");
}

void InterstitialAdScript::ShowInterstitial() {
  if (!AttachAndShow()) DisplayMessage("Interstitial is not ready yet");
}

void InterstitialAdScript::OnLoaded() {
  // In a scene without a manager the loaded ad is still held; only the flag is skipped.
  if (GameManager* manager = GameManager::instance.get()) manager->adwRequests = true;
}

void InterstitialAdScript::Describe(FieldVisitor& v) { DescribeAd(v, "interstitialAdLoader", "interstitial"); }

// ---- RewardedAdScript -----------------------------------------------------------------------------

void RewardedAdScript::RequestRewardedAd() {
  DisplayMessage("RewardedAd is not ready yet");
  ads::AdService* service = ads::AdService::Current();
  Request(service ? service->rewardedUnitId() : std::string());
  DisplayMessage("Rewarded Ad is requested");
}

void RewardedAdScript::ShowRewardedAd() {
  // The flag belongs to one showing. If it stayed true from a paid ad, closing the next one early
  // would look paid, and OnDismissed would not ask for another.
  paid_ = false;
  if (!AttachAndShow()) DisplayMessage("RewardedAd is not ready yet");
}

void RewardedAdScript::OnDismissed() {
  // Closed before it paid: without a new ad the ad button would stay dead.
  if (!paid_) RequestRewardedAd();
}

void RewardedAdScript::AttachMore(ads::RewardedAd& ad) {
  Ref<RewardedAdScript> self = this;
  ads::RewardedAd* sender = &ad;
  ad.rewarded += [self, sender](const ads::Reward& reward) {
    if (RewardedAdScript* script = self.get()) script->HandleRewarded(sender, reward);
  };
}

void RewardedAdScript::HandleRewarded(ads::Ad*, const ads::Reward& reward) {
  // The amount and type are only logged; what the player gains is the open spin button.
  DisplayMessage("HandleRewarded event received: amout = " + std::to_string(reward.amount) + ", type = " + reward.type);
  paid_ = true;
  if (RewardButton* buttons = RewardButton::instance.get()) buttons->OpenButtonPYSK();
}

void RewardedAdScript::OnLoaded() {
  if (RewardButton* buttons = RewardButton::instance.get()) {
    if (Button* adButton = buttons->adv1.get()) adButton->SetInteractable(true);
  }
}

void RewardedAdScript::OnFailedToShow() {
  // A failed show opens the spin just as a reward does, but `paid_` stays false. The ad remains in
  // `ad_` until the next Request destroys it.
  if (RewardButton* buttons = RewardButton::instance.get()) buttons->OpenButtonPYSK();
}

void RewardedAdScript::Describe(FieldVisitor& v) { DescribeAd(v, "rewardedAdLoader", "rewardedAd"); }

// ---- RewardButton ------------------------------------------------------------------------------------

void RewardButton::Start() {
  // Both buttons begin closed: the ad button waits for OnLoaded, the spin for OpenButtonPYSK.
  if (Button* spin = knopka1.get()) spin->SetInteractable(false);
  if (Button* adButton = adv1.get()) adButton->SetInteractable(false);
}

void RewardButton::OpenButtonPYSK() {
  if (Button* adButton = adv1.get()) adButton->SetInteractable(false);
  if (Button* spin = knopka1.get()) spin->SetInteractable(true);
}

void RewardButton::CloseButtonPYSK() {
  if (Button* spin = knopka1.get()) spin->SetInteractable(false);
  // The ad button is not opened here. Both stay closed until the new ad has loaded and OnLoaded
  // opens it.
  if (RewardedAdScript* ads = RewardedAdScript::instance.get()) ads->RequestRewardedAd();
}

void RewardButton::ShowAdvButton1() {
  if (FortuneSound* music = FortuneSound::Instance.get()) music->valueVol = 0.0f;
  if (RewardedAdScript* ads = RewardedAdScript::instance.get()) ads->ShowRewardedAd();
}

void RewardButton::AudioStart() {
  // The volume is read from the preferences, so ShowAdvButton1 need not remember what it silenced.
  if (FortuneSound* music = FortuneSound::Instance.get()) music->valueVol = PlayerPrefs::GetFloat(prefs::kVolume);
}

void RewardButton::Describe(FieldVisitor& v) {
  v.Field("knopka1", knopka1);
  v.Field("adv1", adv1);
}

void MusicAfterAd::Update() {
  const ads::AdService* service = ads::AdService::Current();
  const bool showing = service && service->showing();
  // Acts only on the change from showing to not showing: over frames reading no, yes, yes, no, the
  // music returns once, on the fourth. Without a service `showing` is false.
  if (wasShowing_ && !showing) {
    if (RewardButton* b = buttons.get()) b->AudioStart();
  }
  wasShowing_ = showing;
}

}  // namespace gb
