// The fortune wheel: the picker wheel's weighted choice, its rotation and its
// callbacks; the screen's labels, prizes and balance; the rewarded cycle from
// the ad button to the prize; and a player's way there from the menu.

#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "game/economy/ad_scripts.h"
#include "game/economy/fortune_wheel.h"
#include "game/foundation/pref_keys.h"
#include "game/foundation/sound_players.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/ui/rect_transform.h"
#include "platform/wheel/picker_wheel.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/game_run.h"

namespace gb::testing {
namespace {

// Tests the fortune wheel at two levels. The PickerWheel tests build a bare wheel in an engine
// fixture and drive it directly, so the choice of piece, the angle and the callbacks can be read
// without a screen. The screen tests run the whole game and tap its buttons: an ad has to be
// watched and closed before the spin button is used, and the prize then goes to the label, the
// sound and the saved balance. Tests that need a known prize swap the scene's pieces for a single
// one after the ad and before the spin. Tests that need a saved balance run the game twice over
// one store file, ending the first run before the second opens it.
class PickerWheelTest : public EngineTest {
 public:
  PickerWheel* MakeWheel(std::vector<float> chances) {
    GameObject* object = engine.CreateObject("Wheel");
    object->AddComponent<RectTransform>()->Pin({0.5f, 0.5f}, {0, 0}, {400, 400});
    auto* wheel = object->AddComponent<PickerWheel>();
    // The amount is ten times the index, so a reported piece can be traced back: amount 30 means
    // piece 3.
    for (size_t i = 0; i < chances.size(); ++i) wheel->pieces.push_back({static_cast<int>(i) * 10, Sprite(), chances[i]});
    wheel->spinDuration = 2.0f;
    return wheel;
  }
};

TEST_F(PickerWheelTest, TheChoiceFollowsTheChances) {
  PickerWheel* wheel = MakeWheel({1, 2, 3, 4, 0, 2});
  // A fixed seed makes the draws repeat, so the tolerance below either holds on each run or fails
  // on each run.
  Random::InitState(11);
  std::vector<int> picks(6);
  const int draws = 24000;
  // The pick is used as an index unchecked, so ChoosePiece must return 0 to 5 here.
  for (int i = 0; i < draws; ++i) ++picks[static_cast<size_t>(wheel->ChoosePiece())];
  const double total = 12;
  const double chances[] = {1, 2, 3, 4, 0, 2};
  for (size_t i = 0; i < picks.size(); ++i) {
    // Piece 3 has chance 4 of 12, so about 8000 of the 24000 draws. The tolerance of 0.012 is 288
    // draws, roughly four standard deviations for that piece.
    EXPECT_NEAR(picks[i] / static_cast<double>(draws), chances[i] / total, 0.012) << "piece " << i;
  }
  EXPECT_EQ(picks[4], 0) << "a piece without a chance never comes up";
}

TEST_F(PickerWheelTest, ASpinStartsBeforeItTurnsStopsOnTheChosenPieceAndClearsItsCallbacks) {
  PickerWheel* wheel = MakeWheel({1, 1, 1, 1, 1, 1, 1, 1});
  Frames(1);
  // The pointer's place on the wheel runs against the wheel's own rotation, hence 360 minus the
  // angle: a wheel turned to 315 has its 45 degree mark under the pointer.
  EXPECT_NEAR(std::fmod(360.0f - wheel->angle(), 360.0f), wheel->PieceDegrees(0), 0.01f)
      << "at rest the pointer shows the first piece's middle, not a seam";
  // The seeds share one wheel, so each later spin starts from wherever the last one stopped, not
  // from the rest position.
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    Random::InitState(seed);
    std::vector<std::string> calls;
    float angleAtStart = -1.0f;
    int ended = -1;
    const float before = wheel->angle();
    // Both callbacks capture this iteration's locals by reference. That holds because the wheel
    // drops them after the spin, before the locals go out of scope.
    wheel->SetSpinStartCallback([&] {
      calls.push_back("start");
      angleAtStart = wheel->angle();
    });
    wheel->SetSpinEndCallback([&](const WheelPiece& piece) {
      calls.push_back("end");
      // Undoes the times ten of MakeWheel to get the piece's index back.
      ended = piece.amount / 10;
    });
    wheel->Spin();
    EXPECT_EQ(calls, std::vector<std::string>{"start"});
    EXPECT_EQ(angleAtStart, before) << "the start callback comes before the wheel turns";
    EXPECT_TRUE(wheel->spinning());

    // A second request while it turns is ignored.
    Frames(30);
    wheel->Spin();
    EXPECT_EQ(calls.size(), 1u);

    // Longer than the 2 s spin even without the 30 frames already run, so the wheel must be at
    // rest afterwards.
    RunSeconds(2.5);
    EXPECT_FALSE(wheel->spinning());
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "end"}));
    EXPECT_EQ(wheel->PieceAtPointer(), ended) << "the wheel stopped on the piece it reported";
    const float rest = wheel->angle();
    // Starting from 720 keeps the value positive for rest angles up to 720, since fmod of a
    // negative number is negative. A rest of 405 gives 315.
    EXPECT_NEAR(std::fmod(720.0f - rest, 360.0f), wheel->PieceDegrees(ended), 0.01f) << "in the middle of the piece";
    Frames(10);
    EXPECT_EQ(wheel->angle(), rest) << "it stays where it stopped";

    // Both callbacks are gone: a spin without new ones calls neither.
    wheel->Spin();
    // This spin has to finish too: a request made while the wheel still turns is ignored, and the
    // next seed's spin would be lost.
    RunSeconds(2.5);
    EXPECT_EQ(calls.size(), 2u);
  }
}

TEST(WheelScreen, SpinLabelsByLanguage) {
  struct Case {
    const char* code;
    const char* spinning;
    const char* resting;
  };
  // "de" expects the same pair as "ru", while "en" and "tr" use one word for both states.
  const Case cases[] = {{"en", "SPIN", "SPIN"}, {"ru", "КРУТИТСЯ", "КРУТИТЬ"}, {"tr", "ileri", "ileri"}, {"de", "КРУТИТСЯ", "КРУТИТЬ"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Demo::SpinningCaption(c.code), c.spinning) << c.code;
    EXPECT_EQ(Demo::RestingCaption(c.code), c.resting) << c.code;
  }
}

constexpr const char* kSpin = "Canvas/Side/Spin";
constexpr const char* kWatchAd = "Canvas/Side/WatchAd";
constexpr const char* kClose = "AdScreen/Card/Close";

// Watches the rewarded ad to its end and closes it.
void WatchAd(GameRun& game) {
  game.Tap(kWatchAd);
  // The reward is in by now, as the cycle test below checks after the same 5.2 s, so the close tap
  // comes after the ad's end.
  game.RunFor(5.2);
  game.Tap(kClose);
  game.RunFor(0.05);
}

TEST(WheelScreen, TheRewardedCycleFromTheAdButtonToThePrize) {
  Options russian;
  // In Russian the spinning and resting captions differ, so the change of label can be seen; in
  // English both read SPIN.
  russian.lang = "ru";
  GameRun game("Wheel", "", "", russian);
  ASSERT_TRUE(game.started());
  game.RunFor(0.7);
  Demo* demo = game.engine().FindObjectOfType<Demo>();
  ASSERT_NE(demo, nullptr);
  EXPECT_EQ(demo->coinsText->text(), "0") << "no \"coin\" key: the balance shows 0";
  FortuneSound* music = FortuneSound::Instance.get();
  ASSERT_NE(music, nullptr);
  EXPECT_FLOAT_EQ(music->valueVol, 0.5f);

  // The ad button silences the music; the reward opens the spin.
  game.Tap(kWatchAd);
  EXPECT_EQ(music->valueVol, 0.0f);
  game.RunFor(5.2);
  EXPECT_TRUE(game.Usable(kSpin));
  EXPECT_FALSE(game.Usable(kWatchAd));
  // Saved while the ad is still open, and different from the 0.5 at the start: finding 0.8 after
  // the close shows that the music takes the saved volume and does not just return to its old
  // value.
  PlayerPrefs::SetFloat(prefs::kVolume, 0.8f);
  game.Tap(kClose);
  game.RunFor(0.05);
  EXPECT_FLOAT_EQ(music->valueVol, 0.8f) << "the music comes back when the ad has closed";

  // One piece of 25: the spin locks the button, asks for the next ad and pays.
  demo->wheel->pieces = {{25, Sprite(), 1.0f}};
  // Counted from here, so any plays before the spin do not matter.
  const int startSounds = VguhSound::Instance->sound->plays();
  game.Tap(kSpin);
  EXPECT_FALSE(game.Usable(kSpin));
  EXPECT_EQ(demo->uiSpinButtonText->text(), "КРУТИТСЯ");
  EXPECT_EQ(VguhSound::Instance->sound->plays(), startSounds + 1);
  EXPECT_EQ(Debug::lines().back(), "Spin started..");
  game.RunFor(0.6);
  EXPECT_TRUE(game.Usable(kWatchAd)) << "the next ad has loaded";
  game.RunFor(4.0);
  EXPECT_EQ(demo->uiSpinButtonText->text(), "КРУТИТЬ");
  EXPECT_EQ(demo->PlusDenegText->text(), "+25");
  EXPECT_EQ(demo->PlusDeneg->triggersSet().back(), "PlusCoin");
  EXPECT_EQ(SoundCoinPlus::Instance->sound->plays(), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(prefs::kCoin), 25);
  EXPECT_EQ(demo->coinsText->text(), "25");
  EXPECT_EQ(VguhSound::Instance->sound->plays(), startSounds + 1) << "one start sound per spin";
}

TEST(WheelScreen, APrizeOnABalanceAtTheTopKeepsItThere) {
  TempDir dir;
  const std::string store = dir.File("prefs.db");
  {
    GameRun first("Wheel", store);
    // Leaves room for 3 more coins. The prize of 25 would pass the largest int by 22, so the sum
    // has to stop at the top and not wrap to a negative balance.
    PlayerPrefs::SetInt(prefs::kCoin, INT32_MAX - 3);
  }
  GameRun game("Wheel", store);
  game.RunFor(0.7);
  Demo* demo = game.engine().FindObjectOfType<Demo>();
  WatchAd(game);
  // With one piece holding all the chance the prize is certain, whatever the random state.
  demo->wheel->pieces = {{25, Sprite(), 1.0f}};
  game.Tap(kSpin);
  game.RunFor(4.2);
  EXPECT_EQ(PlayerPrefs::GetInt(prefs::kCoin), INT32_MAX);
}

TEST(WheelScreen, APieceOfNothingStillShowsPlaysAndStores) {
  TempDir dir;
  const std::string store = dir.File("prefs.db");
  {
    GameRun first("Wheel", store);
    PlayerPrefs::SetInt(prefs::kCoin, 40);
  }
  GameRun game("Wheel", store);
  game.RunFor(0.7);
  Demo* demo = game.engine().FindObjectOfType<Demo>();
  // The balance saved by the first run has been read into the screen before any spin.
  EXPECT_EQ(demo->coinInRulett, 40);
  WatchAd(game);
  demo->wheel->pieces = {{0, Sprite(), 1.0f}};
  game.Tap(kSpin);
  game.RunFor(4.2);
  // A prize of 0 goes through the same steps as any other: label, trigger, sound and store, with
  // 40 + 0 leaving 40.
  EXPECT_EQ(demo->PlusDenegText->text(), "+0");
  EXPECT_EQ(demo->PlusDeneg->triggersSet().back(), "PlusCoin");
  EXPECT_EQ(SoundCoinPlus::Instance->sound->plays(), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(prefs::kCoin), 40);
}

TEST(WheelScreen, APlayerOpensTheWheelWatchesSpinsAndKeepsThePrize) {
  TempDir dir;
  const std::string store = dir.File("prefs.db");
  const std::string script = dir.File("wheel.txt");
  // The stream is a temporary that closes at the end of this statement, so the script is complete
  // on disk before the session reads it. The close comes 5.3 s after the ad button, and the spin
  // at 10 leaves 5 s of the 15 s run to finish.
  std::ofstream(script) << "# from the menu to the wheel, an ad, a spin\n"
                           "at 3.2 click Canvas/WheelButton/Button\n"
                           "at 4.5 click Canvas/Side/WatchAd\n"
                           "at 9.8 click AdScreen/Card/Close\n"
                           "at 10 click Canvas/Side/Spin\n";
  // Declared outside the block so that it outlives the session, which must end before the second
  // run opens the same store.
  std::string prize;
  {
    Options options;
    options.headless = true;
    options.prefs = store;
    options.script = script;
    options.seed = 3;
    Session session(options);
    ASSERT_TRUE(session.Start()) << session.error();
    session.RunFor(15.0);
    ASSERT_EQ(SceneManager::GetActiveScene().name, "Wheel");
    Demo* demo = session.engine().FindObjectOfType<Demo>();
    ASSERT_NE(demo, nullptr);
    prize = demo->PlusDenegText->text();
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test:
    // "+25" gives 0, "25" gives npos.
    ASSERT_EQ(prize.rfind("+", 0), 0u) << "the spin paid nothing: " << prize;
    // The store began empty, so the balance equals this one prize.
    EXPECT_EQ(session.prefs().GetInt(prefs::kCoin), std::stoi(prize.substr(1)));
  }
  GameRun again("Wheel", store);
  again.RunFor(0.1);
  EXPECT_EQ(again.engine().FindObjectOfType<Demo>()->coinsText->text(), prize.substr(1)) << "the prize survives a restart";
}

}  // namespace
}  // namespace gb::testing
