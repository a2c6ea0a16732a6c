#pragma once
// The advertising service of the platform, as the game uses it: the
// age-restricted-user flag, request configurations, interstitial and rewarded
// loaders with their loaded and failed-to-load events, and the ads with their
// events (clicked, shown, failed to show, impression, dismissed, and for a
// rewarded ad rewarded), show and destroy.
//
// A service delivers every event on the main thread in its per-frame
// processing, never inside the call that caused it. The simulated service
// (simulated_ads.h) is the one in the box; a phone's real network plugs in
// behind this interface.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gb {
class Button;
}

namespace gb::ads {

// A multicast event: handlers run in the order they were attached; a handler
// attached twice runs twice.
template <class... Args>
class Event {
 public:
  void operator+=(std::function<void(Args...)> handler) { handlers_.push_back(std::move(handler)); }
  void Raise(Args... args) const {
    const auto handlers = handlers_;  // a handler may attach more
    for (const auto& handler : handlers) handler(args...);
  }

 private:
  std::vector<std::function<void(Args...)>> handlers_;
};

struct AdRequest {
  std::string adUnitId;
};

struct Reward {
  int amount = 0;
  std::string type;
};

struct ImpressionData {
  std::optional<std::string> rawText;  // absent: the network sent no text
};

class Ad {
 public:
  virtual ~Ad() = default;
  Event<> clicked, shown, dismissed;
  Event<const std::string&> failedToShow;
  Event<const ImpressionData*> impression;  // null: no impression data

  // Full screen. A destroyed ad shows nothing and reports nothing; an ad
  // shown once reports failed to show when shown again.
  virtual void Show() = 0;
  // Releases the ad: it delivers no further events.
  virtual void Destroy() = 0;
};

class InterstitialAd : public Ad {};

class RewardedAd : public Ad {
 public:
  Event<const Reward&> rewarded;
};

template <class AdType>
class Loader {
 public:
  virtual ~Loader() = default;
  Event<std::shared_ptr<AdType>> loaded;
  Event<const std::string&> failedToLoad;
  // The result arrives later, as one of the two events.
  virtual void Load(const AdRequest& request) = 0;
};

using InterstitialAdLoader = Loader<InterstitialAd>;
using RewardedAdLoader = Loader<RewardedAd>;

class AdService {
 public:
  virtual ~AdService() = default;

  // The service of the run, if there is one.
  static AdService* Current();

  virtual void SetAgeRestrictedUser(bool restricted) = 0;
  virtual AdRequest MakeRequest(const std::string& adUnitId) { return {adUnitId}; }
  virtual std::unique_ptr<InterstitialAdLoader> CreateInterstitialLoader() = 0;
  virtual std::unique_ptr<RewardedAdLoader> CreateRewardedLoader() = 0;

  // The two ad unit identifiers, settings of the build.
  virtual const std::string& interstitialUnitId() const = 0;
  virtual const std::string& rewardedUnitId() const = 0;
  // An ad covers the game now.
  virtual bool showing() const = 0;
  // The button that closes the ad on screen, once it can be pressed; none
  // where the network's own screen has nothing the game could press.
  virtual Button* closeButton() const { return nullptr; }
};

}  // namespace gb::ads
