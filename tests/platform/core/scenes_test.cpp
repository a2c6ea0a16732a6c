// Scene loading, survival across scene changes and the two singleton rules.

#include "platform/core/singleton.h"
#include "platform/log/log.h"
#include "tests/support/engine_fixture.h"

namespace gb::testing {
namespace {

// Newest wins.
class Music : public Component {
  GB_COMPONENT(Music)
  static inline Ref<Music> Instance;

 protected:
  void Awake() override { RegisterNewest(Instance, this); }
};

// First live one wins.
class Wallet : public Component {
  GB_COMPONENT(Wallet)
  static inline Ref<Wallet> Instance;
  bool started = false;

 protected:
  void Awake() override { RegisterFirstLive(Instance, this); }
  void Start() override { started = true; }
};

// First live one wins and survives scene changes.
class Language : public Component {
  GB_COMPONENT(Language)
  static inline Ref<Language> Instance;

 protected:
  void Awake() override {
    // True means this copy took the place. A copy that lost must not be marked to outlive its
    // scene, since it is on its way out.
    if (RegisterFirstLive(Instance, this)) DontDestroyOnLoad(gameObject());
  }
};

class ScenesTest : public EngineTest {
 protected:
  void SetUp() override {
    // The order of registration gives the build index: Menu 0, Level 1, Broken 2. Tests load by
    // these numbers, so a new scene belongs after them, and the expected "3 scenes" line changes
    // with it.
    engine.scenes().Register("Menu", [](std::string&) {
      return std::optional<SceneBuild>([] {
        Engine& e = Engine::Current();
        e.CreateObject("Language")->AddComponent<Language>();
        e.CreateObject("Music")->AddComponent<Music>();
        e.CreateObject("Wallet")->AddComponent<Wallet>();
        // Wakes after Wallet, so it meets a live instance and loses. Swapping the two lines would
        // leave Wallet2 as the survivor.
        e.CreateObject("Wallet2")->AddComponent<Wallet>();
      });
    });
    engine.scenes().Register("Level", [](std::string&) {
      return std::optional<SceneBuild>([] {
        Engine::Current().CreateObject("Language")->AddComponent<Language>();
        Engine::Current().CreateObject("Music")->AddComponent<Music>();
        Engine::Current().CreateObject("Wallet")->AddComponent<Wallet>();
      });
    });
    // A refusal is an empty optional plus a reason in error; the reason ends up after "was not
    // loaded:" in the log line.
    engine.scenes().Register("Broken", [](std::string& error) {
      error = "broken.tmj: no player";
      return std::optional<SceneBuild>();
    });
    // Loads at once, without the wait for the frame's end that SceneManager::LoadScene has, so a
    // test body starts with Menu's objects present.
    ASSERT_TRUE(engine.LoadSceneNow(0));
  }
};

TEST_F(ScenesTest, FirstLiveOneWinsAndASecondRemovesItselfBeforeStarting) {
  const Ref<Wallet> first = Wallet::Instance;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->gameObject().name(), "Wallet");
  EXPECT_EQ(engine.FindByPath("Wallet2"), nullptr) << "the second wallet's object is gone";
  Frames(1);
  EXPECT_TRUE(first->started);
}

TEST_F(ScenesTest, SingletonsFollowTheSceneChange) {
  // Refs to the menu's objects are taken before the load because Instance will name the level's;
  // they test false once their object is gone.
  const Ref<Music> menuMusic = Music::Instance;
  const Ref<Wallet> menuWallet = Wallet::Instance;
  const Ref<Language> language = Language::Instance;
  SceneManager::LoadScene("Level");
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu") << "loads wait for the end of the frame";
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Level");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);

  EXPECT_FALSE(menuMusic);
  EXPECT_TRUE(Music::Instance);
  EXPECT_FALSE(menuWallet) << "the menu's wallet ended with its scene";
  EXPECT_TRUE(Wallet::Instance) << "so the level's wallet registered";
  EXPECT_EQ(Language::Instance, language) << "the first language survives; the level's removed itself";
  int languages = 0;
  // The comparison adds 0 or 1, so a duplicate that failed to remove itself would make the count
  // 2.
  for (GameObject* root : engine.roots()) languages += root->name() == "Language";
  EXPECT_EQ(languages, 1);
}

TEST_F(ScenesTest, UnknownNamesAndIndicesLoadNothingAndLogOneLine) {
  struct Case {
    const char* name;
    std::function<void()> request;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"unknown name", [] { SceneManager::LoadScene("Nowhere"); },
       "Scene \"Nowhere\" is not in the build order; nothing was loaded"},
      {"index past the end", [] { SceneManager::LoadScene(3); },
       "Scene index 3 is outside the build order (3 scenes); nothing was loaded"},
      {"refused content", [] { SceneManager::LoadScene("Broken"); },
       "Scene \"Broken\" was not loaded: broken.tmj: no player"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const Ref<Wallet> wallet = Wallet::Instance;
    // Cleared per case because the whole list is compared below: one extra line, such as one left
    // from the case before, fails the check.
    Debug::ClearLines();
    test.request();
    Frames(1);
    EXPECT_EQ(Debug::lines(), (std::vector<std::string>{test.line}));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    EXPECT_TRUE(wallet) << "the current scene stays";
  }
}

TEST_F(ScenesTest, LoadByIndexReloadsFreshObjects) {
  // Menu is already active, so a reload that did nothing would leave this reference true; a false
  // one together with a found Music shows the object was replaced.
  const ObjectRef oldMusic(engine.FindByPath("Music"));
  SceneManager::LoadScene(0);
  Frames(1);
  EXPECT_FALSE(oldMusic);
  EXPECT_NE(engine.FindByPath("Music"), nullptr);
}

}  // namespace
}  // namespace gb::testing
