// The coin wallet and the language of the run.

#include <functional>

#include "game/foundation/language.h"
#include "game/level/game.h"
#include "game/level/menus.h"
#include "platform/locale/locale.h"
#include "platform/prefs/preference_store.h"
#include "scenes/ui_kit.h"
#include "tests/support/headless.h"

namespace gb::testing {
namespace {

// Checks the coin balance in the three places it appears, the wallet's field, the stored "coin"
// and the labels, and then how a language is chosen and kept. The wallet tests put a balance in
// the store first and call Build afterwards, because the wallet takes the stored value over when
// its scene starts. The language tests steer the device language through the Locale override,
// again before the scene loads. Both components keep their first instance and drop a second, but a
// wallet ends with its scene while the Language lives on into the next one.
class WalletTest : public HeadlessTest {
 public:

  // A scene with a wallet, its starting value and two coin labels.
  void Build(int startingCoins = 0, bool second = false) {
    // The counter gives each load its own scene name, so one test can build several scenes.
    LoadScene("Wallet" + std::to_string(loads++), [=, this] {
      GameObject* canvas = ui::MakeCanvas("Canvas");
      labelA = ui::MakeLabel(ui::MakeRect(canvas, "A"), "?");
      labelB = ui::MakeLabel(ui::MakeRect(canvas, "B"), "?");
      wallet = engine.CreateObject("Wallet")->AddComponent<Game>();
      wallet->Coins = startingCoins;
      // Two labels, to show that an update reaches the whole list and not just its first entry.
      wallet->allCoinsUIText = {labelA, labelB};
      // Created after the first wallet, so it is the one that finds the place taken.
      if (second) engine.CreateObject("Wallet2")->AddComponent<Game>();
    });
    Frames(1);
  }

  int loads = 0;
  // This pointer and the labels belong to the scene built last; another Build replaces them.
  Game* wallet = nullptr;
  Text* labelA = nullptr;
  Text* labelB = nullptr;
};

TEST_F(WalletTest, AFirstStartShowsTheStartingValueAndTheFirstRewardCreatesTheKey) {
  Build(3);
  EXPECT_EQ(labelA->text(), "3");
  EXPECT_EQ(labelB->text(), "3");
  // Showing the starting value writes nothing; the reward then stores 3 + 10 = 13.
  EXPECT_FALSE(store.HasKey("coin"));
  wallet->KonecMissii(10);
  EXPECT_EQ(store.GetInt("coin"), 13);
  EXPECT_EQ(labelB->text(), "13");
}

TEST_F(WalletTest, TheStoredBalanceReplacesTheStartingValueAndChangesAreSaved) {
  // Must come before Build: the wallet then starts with 7 and not with the 100 given to it.
  store.SetInt("coin", 7);
  Build(100);
  EXPECT_EQ(wallet->Coins, 7);
  wallet->KonecMissii(10);
  EXPECT_EQ(wallet->Coins, 17);
  EXPECT_EQ(store.GetInt("coin"), 17);
  EXPECT_EQ(labelA->text(), "17");
  EXPECT_TRUE(wallet->HasEnoughCoins(17)) << "an equal balance is enough";
  EXPECT_FALSE(wallet->HasEnoughCoins(18));
  wallet->UseCoins(17);
  EXPECT_EQ(store.GetInt("coin"), 0);
  EXPECT_EQ(labelA->text(), "17") << "UseCoins leaves the labels to UpdateAllCoinsUIText";
  wallet->UpdateAllCoinsUIText();
  EXPECT_EQ(labelA->text(), "0");
  // From 0 the penalty of 5 goes to -5, so a caller that wants no debt has to check first.
  wallet->KonecLose(5);
  EXPECT_EQ(store.GetInt("coin"), -5) << "the wallet itself sets no floor";
}

// Every change of "coin" stays within the 32-bit range at both ends.
TEST_F(WalletTest, EveryChangeOfTheBalanceSaturatesAtBothEnds) {
  struct Case {
    const char* what;
    int stored;
    std::function<void(Game&)> change;
    int expected;
  };
  // Each out-of-range row would leave the 32-bit range in plain arithmetic. INT32_MAX - 6 plus 10
  // is 4 too high, and INT32_MIN + 2 minus 5 is 3 too low. Taking away INT32_MIN adds 2147483648,
  // which is already one more than INT32_MAX, so the amount cannot even be negated as an int.
  const std::vector<Case> cases = {
      {"a reward at the top", INT32_MAX - 6, [](Game& g) { g.KonecMissii(10); }, INT32_MAX},
      {"the largest reward on the largest balance", INT32_MAX, [](Game& g) { g.KonecMissii(INT32_MAX); }, INT32_MAX},
      {"a penalty at the bottom", INT32_MIN + 2, [](Game& g) { g.KonecLose(5); }, INT32_MIN},
      {"a penalty of the smallest int", 0, [](Game& g) { g.KonecLose(INT32_MIN); }, INT32_MAX},
      {"a purchase at the bottom", INT32_MIN + 1, [](Game& g) { g.UseCoins(40); }, INT32_MIN},
      {"a purchase of the smallest int", 5, [](Game& g) { g.UseCoins(INT32_MIN); }, INT32_MAX},
      {"a purchase in range", 100, [](Game& g) { g.UseCoins(40); }, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stored before a fresh Build, so no balance carries over from the case before.
    store.SetInt("coin", c.stored);
    Build();
    c.change(*wallet);
    EXPECT_EQ(wallet->Coins, c.expected);
    EXPECT_EQ(store.GetInt("coin"), c.expected);
  }
  // The second argument takes 64-bit values, and here even a 64-bit sum would overflow: adding
  // first and clamping afterwards would not be enough.
  EXPECT_EQ(SaturatingAdd(INT32_MIN, INT64_MIN), INT32_MIN);
  EXPECT_EQ(SaturatingAdd(INT32_MAX, INT64_MAX), INT32_MAX);
  EXPECT_EQ(SaturatingAdd(-3, 2), -1);
}

TEST_F(WalletTest, TheDeveloperPanelsThousandSaturatesToo) {
  store.SetInt("coin", INT32_MAX - 10);
  Delete* panel = nullptr;
  // The scene holds the panel without a wallet, so the limit has to hold on the panel's own way to
  // the store.
  LoadScene("Developer", [&] { panel = engine.CreateObject("Delete")->AddComponent<Delete>(); });
  panel->Dobavka();
  EXPECT_EQ(store.GetInt("coin"), INT32_MAX);
}

TEST_F(WalletTest, OfTwoWalletsInOneSceneTheFirstStaysAndTheSecondRemovesItself) {
  Build(0, true);
  EXPECT_EQ(Game::Instance.get(), wallet);
  // The whole object is gone, not just its component.
  EXPECT_EQ(engine.FindByPath("Wallet2"), nullptr);
  Build(0);  // the next scene's wallet registers: the first one went with its scene
  EXPECT_EQ(Game::Instance.get(), wallet);
}

class LanguageTest : public EngineTest {
 public:
  // The override is static and would otherwise reach into the tests that run later.
  ~LanguageTest() override { Locale::SetOverride(""); }
};

TEST_F(LanguageTest, TheDeviceLanguagePicksTheTextsAndEveryOtherLanguageReadsRussian) {
  struct Case {
    const char* device;
    const char* code;
    const char* caption;
  };
  const Captions spin{"SPIN", "КРУТИТЬ", "ileri"};
  // Two stages are checked: the device language becomes one of three codes, then the code picks
  // the caption. So "de" first becomes "ru" and then gives the Russian caption.
  for (const Case test : {Case{"en", "en", "SPIN"}, Case{"ru", "ru", "КРУТИТЬ"}, Case{"tr", "tr", "ileri"},
                          Case{"de", "ru", "КРУТИТЬ"}, Case{"uk", "ru", "КРУТИТЬ"}, Case{"zh", "ru", "КРУТИТЬ"},
                          Case{"", "ru", "КРУТИТЬ"}}) {
    SCOPED_TRACE(test.device);
    EXPECT_EQ(LanguageCodeOf(test.device), test.code);
    EXPECT_EQ(Pick(test.code, spin), test.caption);
  }
  EXPECT_EQ(Pick("EN", spin), "КРУТИТЬ") << "codes compare exactly";
}

TEST_F(LanguageTest, TheFirstLanguageLivesForTheRunAndALaterOneRemovesItself) {
  Locale::SetOverride("tr");
  LoadScene("First", [this] { engine.CreateObject("Language")->AddComponent<Language>(); });
  Frames(1);
  Language* first = Language::Instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->CurrentLanguage, "tr");
  Locale::SetOverride("en");  // the device changes: nothing follows until the next start
  LoadScene("Second", [this] {
    engine.CreateObject("Language")->AddComponent<Language>();
    GameObject* label = engine.CreateObject("Label");
    label->AddComponent<RectTransform>();
    label->AddComponent<Text>();
    // Its texts are set while the scene loads, before the first frame picks one. With the override
    // now at "en", HELLO would show if the second Language had taken over.
    auto* translated = label->AddComponent<InternationalText>();
    translated->_en = "HELLO";
    translated->_ru = "ПРИВЕТ";
    translated->_tr = "MERHABA";
  });
  Frames(1);
  EXPECT_EQ(Language::Instance.get(), first);
  EXPECT_EQ(first->CurrentLanguage, "tr");
  int languages = 0;
  // Adds 1 for each root object that has a Language; one in total means that the first crossed the
  // scene change and the second did not stay.
  for (GameObject* root : engine.roots()) languages += root->GetComponent<Language>() != nullptr;
  EXPECT_EQ(languages, 1);
  EXPECT_EQ(engine.FindByPath("Label")->GetComponent<Text>()->text(), "MERHABA");
}

}  // namespace
}  // namespace gb::testing
