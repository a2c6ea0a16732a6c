#pragma once
// The advertising service in the box: a simulation with a real network's
// contract. A load answers after a latency and fills or fails by the fill
// rate; a shown ad covers the game with a full-screen card of our own (the
// game's art, a countdown, a close button after a few seconds), pauses the
// game's sound and its keys, sticks and gamepads, and pays a rewarded ad only
// when it has been watched to the end. Every event reaches the game in the
// service's per-frame step, never inside the call that caused it.
//
// The settings come from ads.json among the assets; --ads KEY=VALUE,...
// overrides them for a run.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/core/fields.h"
#include "platform/core/engine.h"

namespace gb::ads {

struct SimulatedAdSettings {
  std::string interstitialUnit = "gridblast-interstitial";
  std::string rewardedUnit = "gridblast-rewarded";
  double latency = 0.5;        // seconds from a load to its answer
  double fill = 1.0;           // the share of loads that fill, 0..1
  double failShow = 0.0;       // the share of shows that fail, 0..1
  double closeAfter = 3.0;     // seconds before the close button appears
  double rewardAfter = 5.0;    // seconds a rewarded ad must be watched
  bool impressionData = true;  // impressions carry a raw text
  // Seconds between two interstitials shown, as a real network caps them:
  // within it a load answers "no fill" and a show "not ready". Rewarded ads
  // are never capped. 0: no cap.
  double minInterval = 90.0;
  int rewardAmount = 1;
  std::string rewardType = "coins";
  // The card's texts by language code ("en" answers for any other).
  std::map<std::string, std::string> headline{{"en", "Bombs, mazes and ghosts!"}};
  std::map<std::string, std::string> rewardWait{{"en", "Reward in {0} s"}};
  std::map<std::string, std::string> rewardDone{{"en", "Reward earned!"}};
  std::map<std::string, std::string> callToAction{{"en", "PLAY NOW"}};
  std::map<std::string, std::string> tag{{"en", "AD"}};  // the corner mark that says it is an ad
  std::vector<std::string> art;  // sprite names shown on the card

  // The settings by the names the file and --ads use (the card's texts and
  // art only in the file).
  void Describe(FieldVisitor& v);

  // The settings file; on a fault, nothing and error says "FILE: what".
  static std::optional<SimulatedAdSettings> Load(const std::string& path, std::string& error);
  // Applies "KEY=VALUE,..." (the keys of the file); on a fault false and
  // error names the pair.
  bool Override(const std::string& pairs, std::string& error);
};

class SimulatedAdService : public AdService, public EngineService {
 public:
  explicit SimulatedAdService(SimulatedAdSettings settings);
  ~SimulatedAdService() override;
  SimulatedAdService(const SimulatedAdService&) = delete;
  SimulatedAdService& operator=(const SimulatedAdService&) = delete;

  void SetAgeRestrictedUser(bool restricted) override { ageRestricted_ = restricted; }
  bool ageRestricted() const { return ageRestricted_; }
  std::unique_ptr<InterstitialAdLoader> CreateInterstitialLoader() override;
  std::unique_ptr<RewardedAdLoader> CreateRewardedLoader() override;
  const std::string& interstitialUnitId() const override { return settings_.interstitialUnit; }
  const std::string& rewardedUnitId() const override { return settings_.rewardedUnit; }
  bool showing() const override;
  Button* closeButton() const override;

  const SimulatedAdSettings& settings() const { return settings_; }
  SimulatedAdSettings& settings() { return settings_; }

  // Delivers what is due and runs the card on screen.
  void PollInput() override;

  // Used by the simulated ads and loaders.
  void Post(double delaySeconds, std::function<void()> event);
  // True with the chance share (0..1), from numbers of the service's own.
  bool Chance(double share);
  // Whether an interstitial now would come too soon after the last one shown.
  bool Capped() const;
  struct Screen;
  void Open(std::shared_ptr<class SimulatedAd> ad, bool rewarded);

 private:
  void Close();
  void Refresh();

  struct Posted {
    double when;
    std::function<void()> event;
  };
  SimulatedAdSettings settings_;
  std::deque<Posted> posted_;
  std::unique_ptr<Screen> screen_;
  bool ageRestricted_ = false;
  double lastInterstitial_ = -1.0;  // unscaled seconds when one was last shown; < 0: none yet
  uint64_t chanceState_ = 0x9e3779b97f4a7c15ull;
};

}  // namespace gb::ads
