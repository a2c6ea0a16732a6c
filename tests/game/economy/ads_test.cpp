// The ad components on the simulated service: every handler with its line
// and its action, the history of lines, the level manager's interstitial
// after a level, and the service's settings with their faults.

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "game/economy/ad_scripts.h"
#include "game/foundation/sound_players.h"
#include "game/level/game_manager.h"
#include "platform/ads/simulated_ads.h"
#include "platform/log/log.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/game_run.h"
#include "tests/support/level_session.h"

namespace gb::testing {
namespace {

const std::vector<std::string> kOpenLevel = {"#######", "#1...E#", "#######"};

int Count(const std::string& line) {
  const auto& lines = Debug::lines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// The lines logged since the mark, in order.
std::vector<std::string> Since(size_t mark) {
  const auto& lines = Debug::lines();
  return {lines.begin() + static_cast<long>(std::min(mark, lines.size())), lines.end()};
}

std::vector<std::string> AdLinesSince(size_t mark) {
  std::vector<std::string> lines;
  for (const std::string& line : Since(mark)) {
    if (line.find("Interstitial") != std::string::npos || line.find("Rewarded") != std::string::npos ||
        line.find("Handle") != std::string::npos) {
      lines.push_back(line);
    }
  }
  return lines;
}

Options WithAds(const std::string& overrides) {
  Options options;
  options.ads = overrides;
  return options;
}

constexpr const char* kSpin = "Canvas/Side/Spin";
constexpr const char* kWatchAd = "Canvas/Side/WatchAd";
constexpr const char* kClose = "AdScreen/Card/Close";

TEST(InterstitialAds, LoadShowAndTheNextRequestWhileTheShownOneIsOnScreen) {
  Debug::ClearLines();
  LevelSession level(TinyMapJson(kOpenLevel));
  level.session().ads()->settings().minInterval = 0;  // every ad the game asks for
  ASSERT_TRUE(level.Start());
  level.RunFor(0.1);
  InterstitialAdScript* ads = InterstitialAdScript::instance.get();
  ASSERT_NE(ads, nullptr) << "a level scene holds an interstitial component";
  EXPECT_EQ(Count("Interstitial is requested"), 1);
  EXPECT_FALSE(GameManager::instance->adwRequests) << "nothing has loaded yet";

  level.RunFor(0.5);
  EXPECT_EQ(Count("HandleAdLoaded event received"), 1);
  EXPECT_TRUE(GameManager::instance->adwRequests);
  ASSERT_NE(ads->interstitial(), nullptr);

  const size_t mark = Debug::lines().size();
  GameManager::instance->ShowAdv();
  EXPECT_TRUE(level.session().ads()->showing()) << "the ad covers the game at once";
  EXPECT_TRUE(AdLinesSince(mark).empty()) << "no event inside the call that caused it";
  level.Frames(1);
  // Shown: the next one is asked for, which destroys this one: its
  // impression and its dismissal never reach the game.
  EXPECT_EQ(AdLinesSince(mark), (std::vector<std::string>{"HandleAdShown event received", "Interstitial is requested"}));
  level.RunFor(0.3);
  EXPECT_EQ(Count("HandleImpression event received with data: null"), 0);

  // Held but destroyed: a ShowAdv before the next load shows and logs nothing.
  const size_t between = Debug::lines().size();
  level.RunFor(3.0);  // the close button appears after 3 s
  level.session().ads()->settings().latency = 60;  // the next load takes long
  level.Find(kClose)->GetComponent<Button>()->Tap();
  level.Frames(1);
  EXPECT_FALSE(level.session().ads()->showing());
  std::vector<std::string> quiet;
  for (const std::string& line : AdLinesSince(between)) {
    if (line != "HandleAdLoaded event received") quiet.push_back(line);
  }
  EXPECT_TRUE(quiet.empty()) << quiet.front();
}

TEST(InterstitialAds, ShowAdvBeforeAnyLoadAfterAShowAndAfterTheNextLoad) {
  Debug::ClearLines();
  LevelSession level(TinyMapJson(kOpenLevel));
  level.session().ads()->settings().minInterval = 0;
  level.session().ads()->settings().latency = 2.0;
  ASSERT_TRUE(level.Start());
  level.RunFor(0.5);
  // Before any load: the flag is down, nothing is shown and nothing logged.
  size_t mark = Debug::lines().size();
  GameManager::instance->ShowAdv();
  level.Frames(2);
  EXPECT_TRUE(AdLinesSince(mark).empty());
  EXPECT_FALSE(level.session().ads()->showing());

  level.RunFor(2.0);
  ASSERT_TRUE(GameManager::instance->adwRequests);
  level.session().ads()->settings().latency = 5.0;  // the next one comes after the show
  GameManager::instance->ShowAdv();
  level.Frames(1);
  ASSERT_TRUE(level.session().ads()->showing());
  level.RunFor(3.1);
  level.Find(kClose)->GetComponent<Button>()->Tap();
  level.Frames(1);
  ASSERT_FALSE(level.session().ads()->showing());

  // After the show and before the next load: nothing at all.
  mark = Debug::lines().size();
  GameManager::instance->ShowAdv();
  level.Frames(1);
  EXPECT_FALSE(level.session().ads()->showing());
  EXPECT_TRUE(AdLinesSince(mark).empty());

  // Once the next one has loaded, it shows.
  level.RunFor(2.5);
  EXPECT_GE(Count("HandleAdLoaded event received"), 2);
  GameManager::instance->ShowAdv();
  EXPECT_TRUE(level.session().ads()->showing());
}

TEST(InterstitialAds, AFailedLoadIsNotRetriedAndAFailedShowAsksAgain) {
  Debug::ClearLines();
  LevelSession level(TinyMapJson(kOpenLevel));
  level.session().ads()->settings().fill = 0;
  ASSERT_TRUE(level.Start());
  level.RunFor(3.0);
  EXPECT_EQ(Count("HandleAdFailedToLoad event received with message: No fill"), 1);
  EXPECT_EQ(Count("Interstitial is requested"), 1) << "an interstitial is not asked for again";
  EXPECT_FALSE(GameManager::instance->adwRequests);

  level.session().ads()->settings().fill = 1;
  level.session().ads()->settings().failShow = 1;
  InterstitialAdScript::instance->RequestInterstitial();
  level.RunFor(0.6);
  ASSERT_TRUE(GameManager::instance->adwRequests);
  const size_t mark = Debug::lines().size();
  GameManager::instance->ShowAdv();
  level.Frames(1);
  EXPECT_EQ(AdLinesSince(mark), (std::vector<std::string>{"HandleAdFailedToShow event received with message: The ad could not be shown",
                                                          "Interstitial is requested"}));
  EXPECT_FALSE(level.session().ads()->showing());
}

TEST(InterstitialAds, AWonLevelShowsTheAdAndTheGameUnderItHearsNoKeys) {
  Debug::ClearLines();
  LevelSession level(TinyMapJson(kOpenLevel));
  ASSERT_TRUE(level.Start());
  level.RunFor(0.7);
  GameManager::instance->Final();
  level.RunFor(3.6);  // the win's ad comes 3.5 s after the win
  ASSERT_TRUE(level.session().ads()->showing());
  EXPECT_TRUE(Input::covered());
  level.session().input().PressKey(KeyCode::Space);
  level.Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space)) << "a key reached the game under the ad";
  level.RunFor(3.0);
  level.Find(kClose)->GetComponent<Button>()->Tap();
  level.Frames(1);
  EXPECT_FALSE(Input::covered());
}

// As real networks do, the service shows interstitials no closer than
// min_interval apart: within it a load finds no fill and a show is not ready;
// rewarded ads are never held back.
TEST(InterstitialAds, AFrequencyCapSpacesThemAndSparesRewardedAds) {
  struct Case {
    double minInterval;
    double wait;  // seconds after the first shown before the next is asked for
    bool secondShows;
  };
  const Case cases[] = {{0, 5, true}, {90, 5, false}, {90, 91, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.minInterval) + " s cap, asked again after " + std::to_string(c.wait) + " s");
    LevelSession level(TinyMapJson(kOpenLevel));
    level.session().ads()->settings().minInterval = c.minInterval;
    ASSERT_TRUE(level.Start());
    level.RunFor(0.7);
    ASSERT_TRUE(GameManager::instance->adwRequests);
    GameManager::instance->ShowAdv();
    ASSERT_TRUE(level.session().ads()->showing());
    level.RunFor(3.1);
    level.Find(kClose)->GetComponent<Button>()->Tap();
    level.RunFor(c.wait);
    // The script asked for the next one when the first showed; a fresh ask
    // now, as the next level would.
    InterstitialAdScript::instance->RequestInterstitial();
    level.RunFor(0.7);
    GameManager::instance->ShowAdv();
    EXPECT_EQ(level.session().ads()->showing(), c.secondShows);
    if (level.session().ads()->showing()) {
      level.RunFor(3.1);
      level.Find(kClose)->GetComponent<Button>()->Tap();
      level.Frames(1);
    }
    // Rewarded ads come whatever the cap.
    auto loader = level.session().ads()->CreateRewardedLoader();
    bool loaded = false;
    loader->loaded += [&loaded](std::shared_ptr<ads::RewardedAd>) { loaded = true; };
    loader->Load({level.session().ads()->rewardedUnitId()});
    level.RunFor(0.7);
    EXPECT_TRUE(loaded);
  }
}

// Every text of the card speaks the device's language, its corner mark too.
TEST(InterstitialAds, TheCardsTextsAndItsMarkAreInTheDevicesLanguage) {
  struct Case {
    const char* lang;
    const char* tag;
    const char* play;
  };
  const Case cases[] = {{"en", "AD", "PLAY NOW"}, {"ru", "РЕКЛАМА", "ИГРАТЬ"}, {"tr", "REKLAM", "HEMEN OYNA"}};
  for (const auto& [lang, tag, play] : cases) {
    SCOPED_TRACE(lang);
    LevelSession level(TinyMapJson(kOpenLevel), 1, "", lang);
    ASSERT_TRUE(level.Start());
    level.RunFor(0.7);
    GameManager::instance->Final();
    level.RunFor(3.6);
    ASSERT_TRUE(level.session().ads()->showing());
    EXPECT_EQ(level.Get<Text>("AdScreen/Card/Tag")->text(), tag);
    EXPECT_EQ(level.Get<Text>("AdScreen/Card/Play/Label")->text(), play);
  }
}

TEST(RewardedAds, HandlersOnTheWheelScreen) {
  Debug::ClearLines();
  struct Case {
    const char* name;
    const char* ads;
    double watch;  // seconds before the ad is closed; 0: not shown
    std::vector<std::string> lines;  // after the ad button, in order
    bool spinOpen;
  };
  const Case cases[] = {
      {"watched to the end", "", 5.2,
       {"HandleAdShown event received",
        "HandleImpression event received with data: {\"ad_unit\":\"gridblast-rewarded-1\",\"network\":\"simulated\"}",
        "HandleRewarded event received: amout = 1, type = coins", "HandleAdDismissed event received"},
       true},
      // Closed before it paid: the next ad is asked for, so the ad button works again.
      {"closed early", "impression_data=false,close_after=1", 1.2,
       {"HandleAdShown event received", "HandleImpression event received with data: null", "HandleAdDismissed event received",
        "RewardedAd is not ready yet", "Rewarded Ad is requested"},
       false},
      {"failed to show", "fail_show=1", 0.5,
       {"HandleAdFailedToShow event received with message: The ad could not be shown"}, true},
      {"another reward", "reward_amount=3,reward_type=gems", 5.2,
       {"HandleAdShown event received",
        "HandleImpression event received with data: {\"ad_unit\":\"gridblast-rewarded-1\",\"network\":\"simulated\"}",
        "HandleRewarded event received: amout = 3, type = gems", "HandleAdDismissed event received"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun game("Wheel", "", "", WithAds(c.ads));
    ASSERT_TRUE(game.started());
    game.RunFor(0.1);
    EXPECT_FALSE(game.Usable(kWatchAd));
    EXPECT_FALSE(game.Usable(kSpin));
    game.RunFor(0.5);
    ASSERT_TRUE(game.Usable(kWatchAd)) << "loaded: the ad button opens";
    EXPECT_FALSE(game.Usable(kSpin));
    ASSERT_NE(RewardedAdScript::instance->rewardedAd(), nullptr);

    const size_t mark = Debug::lines().size();
    game.Tap(kWatchAd);
    game.RunFor(c.watch);
    if (game.session().ads()->showing()) {
      game.Tap(kClose);
      game.RunFor(0.05);
    }
    EXPECT_EQ(AdLinesSince(mark), c.lines);
    EXPECT_EQ(game.Usable(kSpin), c.spinOpen);
    if (c.spinOpen) {
      EXPECT_FALSE(game.Usable(kWatchAd)) << "the ad button stays shut until the spin asks for the next ad";
    }
    if (c.lines.back() == "HandleAdDismissed event received") {
      EXPECT_EQ(RewardedAdScript::instance->rewardedAd(), nullptr);
    }
    if (!c.spinOpen) {
      game.RunFor(0.6);
      EXPECT_TRUE(game.Usable(kWatchAd));
      EXPECT_NE(RewardedAdScript::instance->rewardedAd(), nullptr);
    }
  }
}

TEST(RewardedAds, AFailedLoadIsAskedForAgainAtOnceAndAClickIsHeard) {
  Debug::ClearLines();
  {
    GameRun game("Wheel", "", "", WithAds("fill=0,latency=0.25"));
    ASSERT_TRUE(game.started());
    game.RunFor(1.05);
    // Every answer is followed by the next request, with no pause and no end.
    EXPECT_EQ(Count("HandleAdFailedToLoad event received with message: No fill"), 4);
    EXPECT_EQ(Count("Rewarded Ad is requested"), 5);
    EXPECT_FALSE(game.Usable(kWatchAd));
  }

  GameRun clicking("Wheel");
  clicking.RunFor(0.7);
  clicking.Tap(kWatchAd);
  clicking.RunFor(0.5);
  clicking.Tap("AdScreen/Card/Play");
  clicking.RunFor(0.05);
  EXPECT_EQ(Count("HandleAdClicked event received"), 1);
}

class AdMessages : public EngineTest {};

TEST_F(AdMessages, TheHistoryHoldsTheNewestLineFirst) {
  Debug::ClearLines();
  InterstitialAdScript* ads = engine.CreateObject("Ads")->AddComponent<InterstitialAdScript>();
  EXPECT_EQ(ads->message, "");
  ads->DisplayMessage("one");
  ads->DisplayMessage("two");
  ads->DisplayMessage("three");
  EXPECT_EQ(ads->message, "three\n--------\ntwo\n--------\none");
  EXPECT_EQ(Debug::lines().back(), "three");
  // Without a service the requests still say what they do.
  ads->message.clear();
  ads->RequestInterstitial();
  ads->ShowInterstitial();
  EXPECT_EQ(ads->message, "Interstitial is not ready yet\n--------\nInterstitial is requested");
}

TEST(AdSettings, TheFileAndTheOverridesNameTheirFaults) {
  Debug::ClearLines();
  TempDir dir;
  struct FileCase {
    const char* text;
    const char* error;  // "" = accepted
  };
  const FileCase files[] = {
      {R"({"fill": 0.5, "latency": 2})", ""},
      {R"({"fill": 2})", ": fill: 2 is out of range (0 to 1)"},
      {R"({"filll": 1})", ": no setting is named \"filll\""},
      {R"({"reward_amount": 1.5})", ": reward_amount: expected an int, got a float"},
      {R"({"headline": {"ru": "x"}})", ": headline: expected texts by language code, with \"en\""},
      {R"([1, 2])", ": not a JSON object"},
      {"{\n  \"fill\": ", ": not valid JSON, at line 2, column 11"},
  };
  for (const FileCase& c : files) {
    SCOPED_TRACE(c.text);
    const std::string path = dir.File("ads.json");
    std::ofstream(path) << c.text;
    std::string error;
    const auto settings = ads::SimulatedAdSettings::Load(path, error);
    EXPECT_EQ(settings.has_value(), std::string(c.error).empty());
    if (!settings) {
      EXPECT_EQ(error.rfind(path, 0), 0u) << error;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }

  struct OverrideCase {
    const char* pairs;
    const char* error;
  };
  const OverrideCase overrides[] = {
      {"fill=0,fail_show=1", ""},
      {"impression_data=false,reward_type=gems", ""},
      {"fill", "\"fill\": expected KEY=VALUE"},
      {"fill=lots", "fill: cannot read \"lots\""},
      {"speed=2", "\"speed\": no such setting"},
      {"latency=-1", "latency: -1 is out of range (0 to 60)"},
      {"headline=hi", "\"headline\": set in the settings file, not here"},
      {"art=x", "\"art\": set in the settings file, not here"},
  };
  for (const OverrideCase& c : overrides) {
    SCOPED_TRACE(c.pairs);
    ads::SimulatedAdSettings settings;
    std::string error;
    EXPECT_EQ(settings.Override(c.pairs, error), std::string(c.error).empty());
    if (*c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      const size_t here = error.find("(");
      EXPECT_EQ(error.find("headline", here == std::string::npos ? 0 : here), std::string::npos)
          << "the list offers only what --ads can set: " << error;
    }
  }

  // The binary refuses a bad override before any scene.
  Options options;
  options.headless = true;
  options.prefs = dir.File("prefs.db");
  options.ads = "fill=3";
  Session session(options);
  EXPECT_FALSE(session.Start());
  EXPECT_EQ(session.error(), "gridblast: --ads: fill: 3 is out of range (0 to 1)");
}

}  // namespace
}  // namespace gb::testing
