#pragma once
// The game's two ad components and the wheel screen's ad buttons.
//
// InterstitialAdScript loads a full-screen ad when its scene starts; the level
// manager shows it after a level is won or lost and when the exit panel opens.
// RewardedAdScript loads a rewarded ad when its scene starts; RewardButton
// holds the wheel screen's two buttons: the ad button, open once an ad has
// loaded, and the spin button, open once an ad has rewarded the player.
//
// Both ad components follow one pattern (AdScript): a loader made at
// creation, a request before the first frame, a show that only logs a line
// when no ad is held, one handler per event of the service, and a debug line
// for every step, kept newest first in `message`.

#include <memory>
#include <string>

#include "platform/ads/ads.h"
#include "platform/core/engine.h"
#include "platform/ui/widgets.h"

namespace gb {

template <class Self, class AdType>
class AdScript : public Component {
 public:
  static inline Ref<Self> instance;

  // Newest line first, the lines apart by "\n--------\n"; the line alone
  // goes to the debug log.
  std::string message;
  void DisplayMessage(const std::string& line);
  ads::AdRequest CreateAdRequest(const std::string& adUnitId);

  void HandleAdLoaded(ads::Loader<AdType>* sender, std::shared_ptr<AdType> ad);
  void HandleAdFailedToLoad(ads::Loader<AdType>* sender, const std::string& error);
  void HandleAdClicked(ads::Ad* sender);
  void HandleAdShown(ads::Ad* sender);
  void HandleAdDismissed(ads::Ad* sender);
  void HandleImpression(ads::Ad* sender, const ads::ImpressionData* data);
  void HandleAdFailedToShow(ads::Ad* sender, const std::string& error);

 protected:
  void Awake() override;
  // The loader of the component and the ad it holds (none at creation and
  // after a dismissal).
  std::unique_ptr<ads::Loader<AdType>> loader_;
  std::shared_ptr<AdType> ad_;

  // Asks the loader for an ad of the unit; destroys the ad held first.
  void Request(const std::string& adUnitId);
  // Attaches the handlers to the held ad and shows it; false when none is held.
  bool AttachAndShow();
  void DescribeAd(FieldVisitor& v, const char* loaderName, const char* adName);
};

class InterstitialAdScript : public AdScript<InterstitialAdScript, ads::InterstitialAd> {
  GB_COMPONENT(InterstitialAdScript)

  void RequestInterstitial();
  void ShowInterstitial();
  // The ad held now, if any.
  ads::InterstitialAd* interstitial() const { return ad_.get(); }

  void Describe(FieldVisitor& v) override;

 protected:
  void Start() override { RequestInterstitial(); }

 private:
  friend class AdScript<InterstitialAdScript, ads::InterstitialAd>;
  void OnLoaded();
  void OnFailedToLoad() {}
  void OnShown() { RequestInterstitial(); }
  void OnFailedToShow() { RequestInterstitial(); }
  void OnDismissed() {}
  void AttachMore(ads::InterstitialAd&) {}
};

class RewardedAdScript : public AdScript<RewardedAdScript, ads::RewardedAd> {
  GB_COMPONENT(RewardedAdScript)

  void RequestRewardedAd();
  void ShowRewardedAd();
  void HandleRewarded(ads::Ad* sender, const ads::Reward& reward);
  ads::RewardedAd* rewardedAd() const { return ad_.get(); }

  void Describe(FieldVisitor& v) override;

 protected:
  void Start() override { RequestRewardedAd(); }

 private:
  friend class AdScript<RewardedAdScript, ads::RewardedAd>;
  void OnLoaded();
  void OnFailedToLoad() { RequestRewardedAd(); }
  void OnShown() {}
  void OnFailedToShow();
  void OnDismissed();
  void AttachMore(ads::RewardedAd& ad);
  bool paid_ = false;  // the ad on screen has rewarded the player
};

class RewardButton : public Component {
  GB_COMPONENT(RewardButton)

  static inline Ref<RewardButton> instance;

  Ref<Button> knopka1;  // the wheel's spin button
  Ref<Button> adv1;     // shows a rewarded ad

  // The ad has paid (or could not be shown): the ad button closes, the spin opens.
  void OpenButtonPYSK();
  // A spin has started: the spin button closes and the next ad is asked for.
  void CloseButtonPYSK();
  // The ad button: the wheel's music goes quiet and the ad shows.
  void ShowAdvButton1();
  // The screen's "watch an ad" button calls ShowAdvButton1.
  void Operations(OperationVisitor& v) override { v.Operation("ShowAdvButton1", [this] { ShowAdvButton1(); }); }
  // The wheel's music comes back at the saved volume.
  void AudioStart();

  void Describe(FieldVisitor& v) override;

 protected:
  void Awake() override { instance = this; }
  void Start() override;
};

// Brings the wheel's music back when the ad that silenced it has closed.
class MusicAfterAd : public Component {
  GB_COMPONENT(MusicAfterAd)

  Ref<RewardButton> buttons;

  void Describe(FieldVisitor& v) override { v.Field("buttons", buttons); }

 protected:
  void Update() override;

 private:
  bool wasShowing_ = false;
};


}  // namespace gb
