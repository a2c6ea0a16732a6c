// The character shop and the character selection: buying (enough, one
// short, saved, shown again, cleared by a stored 0), the hand-over to every
// list of the scene by its name, the selection's picks and saved keys, the
// start order of the two, cheap long lists, and a player's way from coins to
// a level with the bought character.

#include <gtest/gtest.h>

#include "game/economy/profiles.h"
#include "game/economy/shop.h"
#include "game/foundation/language.h"
#include "game/foundation/pref_keys.h"
#include "game/foundation/sound_players.h"
#include "game/level/game.h"
#include "game/level/game_manager.h"
#include "game/level/scene_names.h"
#include "game/player/animated_sprites.h"
#include "game/foundation/sprite_names.h"
#include "platform/audio/audio.h"
#include "platform/core/field_json.h"
#include "platform/core/files.h"
#include "platform/locale/locale.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/rect_transform.h"
#include "scenes/shop_scene.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/game_run.h"

namespace gb::testing {
namespace {

// ---- A small shop on a bare engine ------------------------------------------------------------

Prefab Row() {
  // The order of the children is part of the contract: Picture is child 0, Price child 1 and Buy
  // child 2. BuyButton() picks child(2) of a row, and BuyCaption() reads the first child of the
  // button, so a child put in before Buy breaks both.
  return Prefab("Row", [] {
    GameObject* row = Engine::Current().CreateObject("Row");
    row->AddComponent<RectTransform>();
    Engine::Current().CreateObject("Picture", row)->AddComponent<Image>();
    GameObject* price = Engine::Current().CreateObject("Price", row);
    Engine::Current().CreateObject("Label", price)->AddComponent<Text>();
    GameObject* buy = Engine::Current().CreateObject("Buy", row);
    buy->AddComponent<Button>();
    Engine::Current().CreateObject("Label", buy)->AddComponent<Text>()->SetText("BUY");
    return row;
  });
}

// The background Image and the Button sit on the tile itself, with the character's Picture below
// it. TileOf() and Click() read the root, so the colour they see is that of the background and not
// of the picture.
Prefab Tile() {
  return Prefab("Tile", [] {
    GameObject* tile = Engine::Current().CreateObject("Tile");
    tile->AddComponent<RectTransform>();
    tile->AddComponent<Image>();
    tile->AddComponent<Button>();
    Engine::Current().CreateObject("Picture", tile)->AddComponent<Image>();
    return tile;
  });
}

// Two colours that differ from each other, so a tile's colour alone tells whether it is the chosen
// one.
constexpr Color kActive{1, 0, 0, 1};
constexpr Color kDefault{0, 0, 1, 1};

class ShopTest : public EngineTest {
 public:
  // The locale is fixed to English before a scene is built, as the tests compare captions such as
  // "PURCHASED" word for word.
  ShopTest() : renderer(Renderer::Options{}), audio(true) {
    engine.SetService(ServiceSlot::kRenderer, &renderer);
    engine.SetService(ServiceSlot::kAudio, &audio);
    Locale::SetOverride("en");
  }
  ~ShopTest() override {
    // The scene's objects must go while the renderer and the audio system still exist. Both are
    // members of this class, so they are destroyed before the base fixture is, and objects left to
    // the base would outlive them.
    engine.DestroyAll();
    Locale::SetOverride("");
  }

  // A scene of that name with a language, sounds, a wallet, a shop of the
  // given entries and the selection P; made in the order given.
  template <class P>
  void Build(const std::string& scene, std::vector<ShopItem> items, bool selectionFirst = false) {
    // The items and the flag are captured by value, so the scene's builder holds its own copies
    // and does not lean on the arguments of Build().
    LoadScene(scene, [items, selectionFirst] {
      Engine& e = Engine::Current();
      e.CreateObject("Language")->AddComponent<Language>();
      auto sound = [&e](const char* name) -> GameObject* {
        GameObject* object = e.CreateObject(name);
        object->AddComponent<AudioSource>();
        return object;
      };
      sound("Chosen")->template AddComponent<SoundViborIgroka>();
      sound("Bought")->template AddComponent<SoundBUY>();
      sound("NoMoney")->template AddComponent<SoundNetDeneg>();
      // The wallet takes its balance from the store when it is created. A test that needs coins
      // stores prefs::kCoin before Build(); after that it has to change Coins on the wallet
      // itself.
      e.CreateObject("Game")->AddComponent<Game>();
      // One body serves Profile and Profile2: P::kSlots decides how many slots are filled, and
      // slots count from 1. Every slot gets its own tile list and large picture, so a pick in one
      // can be told from a pick in the other.
      auto makeSelection = [&e] {
        P* p = e.CreateObject("Selection")->AddComponent<P>();
        for (int k = 1; k <= P::kSlots; ++k) {
          GameObject* content = e.CreateObject("Tiles" + std::to_string(k));
          content->AddComponent<RectTransform>();
          p->slot(k).AvatarsScrollView = content;
          p->slot(k).AvatarUITemplate = Tile();
          p->slot(k).ActiveAvatarColor = kActive;
          p->slot(k).DefaultAvatarColor = kDefault;
          p->slot(k).CurrentAvatar = e.CreateObject("Large" + std::to_string(k))->AddComponent<Image>();
        }
      };
      // Just one of the two makeSelection() calls runs, before the shop is made or after it. That
      // lets a test show that the creation order does not matter.
      if (selectionFirst) makeSelection();
      Shop* shop = e.CreateObject("Shop")->AddComponent<Shop>();
      shop->ShopItemsList = items;
      shop->ItemTemplate = Row();
      GameObject* rows = e.CreateObject("Rows");
      rows->AddComponent<RectTransform>();
      shop->ShopScrollView = rows;
      shop->NoCoinsAnim = e.CreateObject("Coins")->AddComponent<Animator>();
      shop->MinusDeneg = e.CreateObject("Minus")->AddComponent<Animator>();
      shop->MinusDenegText = e.CreateObject("MinusText")->AddComponent<Text>();
      if (!selectionFirst) makeSelection();
    });
    // The fields above are filled in after AddComponent, so the components can start only later.
    // This frame lets them do so, and the tests read rows and tiles right after Build().
    Frames(1);
  }

  // Here i is the item's index in ShopItemsList, from 0, bought or not, since every item has a
  // row.
  Button* BuyButton(int i) { return Shop::Instance->ShopScrollView->child(static_cast<size_t>(i))->child(2)->GetComponent<Button>(); }
  std::string BuyCaption(int i) { return BuyButton(i)->gameObject().child(0)->GetComponent<Text>()->text(); }
  // Here i counts the tiles offered in slot k, not the shop's items. With items 0 and 3 bought,
  // tile 1 shows item 3.
  template <class P>
  Image* TileOf(P* p, int k, int i) { return p->slot(k).AvatarsScrollView->child(static_cast<size_t>(i))->template GetComponent<Image>(); }
  template <class P>
  void Click(P* p, int k, int i) { p->slot(k).AvatarsScrollView->child(static_cast<size_t>(i))->template GetComponent<Button>()->Tap(); }

  Renderer renderer;
  AudioSystem audio;
};

// Five characters, each its own sprite.
std::vector<ShopItem> Five(std::vector<bool> bought = {true, false, false, true, false}) {
  // Item i costs 100 + 50 * i, so the prices run 100, 150, 200, 250, 300. Items 0 and 3 are bought
  // unless the caller says otherwise. The list of flags is indexed without a check and must hold
  // at least five.
  std::vector<ShopItem> items;
  for (int i = 0; i < 5; ++i) {
    items.push_back({Sprite::Named(CharacterSprite(i + 1, "down", "idle")), 100 + 50 * i, bought[static_cast<size_t>(i)]});
  }
  return items;
}

TEST_F(ShopTest, ABalanceEqualToThePriceBuysAndOneShortIsRefused) {
  store.SetInt(prefs::kCoin, 149);  // item 1 costs 150
  Build<Profile>("Elsewhere", Five());
  Game* wallet = Game::Instance.get();
  ASSERT_NE(wallet, nullptr);
  BuyButton(1)->Tap();
  EXPECT_EQ(Shop::Instance->NoCoinsAnim->triggersSet().back(), "NoCoins");
  EXPECT_EQ(SoundNetDeneg::Instance->sound->plays(), 1);
  EXPECT_EQ(Debug::lines().back(), "You don't have enough coins!!");
  EXPECT_EQ(wallet->Coins, 149);
  EXPECT_FALSE(Shop::Instance->ShopItemsList[1].IsPurchased);
  // A refusal leaves no trace in the store: there is no key at all, rather than a stored 0, which
  // would override the scene's flag on the next visit.
  EXPECT_FALSE(store.HasKey("saves1"));
  EXPECT_TRUE(BuyButton(1)->interactable());

  // The exact price is the edge of the comparison: 150 coins against a price of 150 must buy and
  // leave 0, where 149 was refused.
  wallet->Coins = 150;
  BuyButton(1)->Tap();
  EXPECT_EQ(wallet->Coins, 0);
  EXPECT_EQ(store.GetInt(prefs::kCoin), 0);
  EXPECT_EQ(store.GetInt("saves1"), 1);
  EXPECT_FALSE(BuyButton(1)->interactable());
  EXPECT_EQ(BuyCaption(1), "PURCHASED");
  EXPECT_EQ(Shop::Instance->MinusDenegText->text(), "-150");
  EXPECT_EQ(Shop::Instance->MinusDeneg->triggersSet().back(), "Minus");
  EXPECT_EQ(SoundBUY::Instance->sound->plays(), 1);
  // Not a shop scene: the selection is left as it was.
  EXPECT_EQ(Profile::Instance->slot(1).AvatarsList.size(), 2u);
}

TEST_F(ShopTest, SavedStatesReplaceTheScenesFlags) {
  store.SetInt("saves0", 0);   // the scene marks it bought; the store says no
  store.SetInt("saves2", 1);
  store.SetInt("saves3", 7);   // anything but 1 is not bought
  Build<Profile>("Elsewhere", Five());
  const std::vector<ShopItem>& items = Shop::Instance->ShopItemsList;
  EXPECT_FALSE(items[0].IsPurchased);
  EXPECT_TRUE(BuyButton(0)->interactable());
  EXPECT_EQ(BuyCaption(0), "BUY");
  EXPECT_TRUE(items[2].IsPurchased);
  EXPECT_EQ(BuyCaption(2), "PURCHASED");
  EXPECT_FALSE(items[3].IsPurchased);
  // The index goes into the key as it is, from 0 and without padding, so item 10 has the key
  // "saves10".
  EXPECT_EQ(prefs::Saves(10), "saves10");
}

TEST_F(ShopTest, TheBoughtCaptionByLanguage) {
  // English and Turkish have captions of their own; a language without one, here "de", gets the
  // Russian caption.
  EXPECT_EQ(Shop::BoughtCaption("en"), "PURCHASED");
  EXPECT_EQ(Shop::BoughtCaption("ru"), "КУПЛЕНО");
  EXPECT_EQ(Shop::BoughtCaption("tr"), "SATIN ALINDI");
  EXPECT_EQ(Shop::BoughtCaption("de"), "КУПЛЕНО");
}

TEST_F(ShopTest, TheShopStartsBeforeTheSelectionWhicheverIsMadeFirst) {
  store.SetInt("saves2", 1);
  // The scene marks items 0 and 3, and the store adds item 2. Three tiles, with item 2 in the
  // middle, can come about only if the shop has merged the store before the selection reads the
  // flags; otherwise there would be two.
  Build<Profile>("Elsewhere", Five(), /*selectionFirst=*/true);
  // The selection read the flags the shop had loaded: entry 2 is offered.
  ASSERT_EQ(Profile::Instance->slot(1).AvatarsList.size(), 3u);
  EXPECT_EQ(Profile::Instance->slot(1).AvatarsList[1].Image, Shop::Instance->ShopItemsList[2].Image);
}

TEST_F(ShopTest, PicksAndTheirSavedNumbers) {
  Build<Profile>("Elsewhere", Five());
  Profile* p = Profile::Instance.get();
  // Entries 0 and 3 bought: two tiles; the first is chosen and saved.
  ASSERT_EQ(p->slot(1).AvatarsList.size(), 2u);
  EXPECT_EQ(TileOf(p, 1, 0)->color, kActive);
  EXPECT_EQ(p->slot(1).CurrentAvatar->sprite, Shop::Instance->ShopItemsList[0].Image);
  // The saved number is the item's index plus one: item 0 gives 1, and item 3, picked below as
  // tile 1, gives 4.
  EXPECT_EQ(store.GetInt("keysPers1"), 1);

  Click(p, 1, 1);
  EXPECT_EQ(TileOf(p, 1, 0)->color, kDefault);
  EXPECT_EQ(TileOf(p, 1, 1)->color, kActive);
  EXPECT_EQ(p->slot(1).CurrentAvatar->sprite, Shop::Instance->ShopItemsList[3].Image);
  EXPECT_EQ(store.GetInt("keysPers1"), 4);

  // The chosen tile again: still chosen, the sound again, the same number.
  const int sounds = SoundViborIgroka::Instance->sound->plays();
  Click(p, 1, 1);
  EXPECT_EQ(TileOf(p, 1, 1)->color, kActive);
  EXPECT_EQ(SoundViborIgroka::Instance->sound->plays(), sounds + 1);
  EXPECT_EQ(store.GetInt("keysPers1"), 4);
}

TEST_F(ShopTest, TheVerySpriteDecidesTheNumber) {
  std::vector<ShopItem> items = Five({true, true, false, false, true});
  items[4].Image = items[1].Image;  // two entries share a picture
  Build<Profile>("Elsewhere", items);
  // Items 0, 1 and 4 are bought, so tile 1 is item 1. The number is found by comparing the tile's
  // sprite with the catalogue, and the last match wins: item 4 has the same sprite, so 5 is saved
  // and not 2.
  Click(Profile::Instance.get(), 1, 1);
  EXPECT_EQ(store.GetInt("keysPers1"), 5) << "the later entry counts";
  engine.DestroyAll();

  // A picture no entry has: a fresh slot 2 keeps its number, 2.
  Build<Profile2>("Elsewhere Too", Five({false, false, false, false, false}));
  Profile2* p = Profile2::Instance.get();
  // Nothing is bought in this scene, so the added picture is the slot's only entry and has index
  // 0. No catalogue item matches it, so the pick leaves the number alone but still writes it to
  // the store.
  p->AddAvatar2(Sprite::Named(CharacterSprite(40, "down", "idle")));
  p->SelectAvatar2(0);
  EXPECT_EQ(p->slot(2).keyPers, 2);
  EXPECT_EQ(store.GetInt("keysPers2"), 2);
}

TEST_F(ShopTest, BuyingInATwoPlayerSceneAddsToBothListsAndChangesNoChoice) {
  for (const char* scene : {scenes::kTwoPlayerSelection, scenes::kTwoPlayerSelectionToo}) {
    SCOPED_TRACE(scene);
    // The round before leaves item 2 bought and 200 coins spent. Without a clean store the second
    // scene would start with three tiles, and the purchase below would have nothing to add.
    store.DeleteAll();
    store.SetInt(prefs::kCoin, 1000);
    Build<Profile2>(scene, Five());
    Profile2* p = Profile2::Instance.get();
    // The second slot moves off its default before the purchase, so a purchase that reset the
    // choice would show. Tile 1 is item 3, hence the 4 expected in "keysPers2".
    Click(p, 2, 1);
    BuyButton(2)->Tap();
    for (int k = 1; k <= 2; ++k) {
      ASSERT_EQ(p->slot(k).AvatarsList.size(), 3u);
      // A purchase is appended to the end of the list. Item 2 lands at index 2, behind item 3,
      // although a list built from the saved flags would put it at index 1.
      EXPECT_EQ(p->slot(k).AvatarsList[2].Image, Shop::Instance->ShopItemsList[2].Image);
      EXPECT_EQ(p->slot(k).AvatarsScrollView->children().size(), 3u);
    }
    EXPECT_EQ(p->slot(1).newSelectedIndex, 0);
    EXPECT_EQ(p->slot(2).newSelectedIndex, 1);
    EXPECT_EQ(TileOf(p, 2, 1)->color, kActive);
    EXPECT_EQ(store.GetInt("keysPers2"), 4);
    engine.DestroyAll();
  }
}

TEST_F(ShopTest, WithNothingBoughtASlotOffersAndSavesNothing) {
  Build<Profile>("Elsewhere", Five({false, false, false, false, false}));
  EXPECT_TRUE(Profile::Instance->slot(1).AvatarsList.empty());
  EXPECT_FALSE(store.HasKey("keysPers1"));
}

// ---- The shop scenes ------------------------------------------------------------------------------

// The shipped catalogue, as the shop's screen file gives it.
std::vector<ShopItem> ShippedCatalogue() {
  std::string text, error;
  // The checks here are EXPECT, as gtest's ASSERT macros return without a value and this function
  // returns a list. A screen that cannot be parsed therefore gives an empty list further down.
  EXPECT_TRUE(ReadFile(AssetPath("screens/shop.json"), text, error, 1u << 20)) << error;
  const std::optional<Json> screen = ParseJsonText(text, "shop.json", error);
  EXPECT_TRUE(screen) << error;
  std::vector<ShopItem> items;
  if (!screen) return items;
  for (const Json& node : (*screen)["nodes"]) {
    if (node["name"] != "Shop") continue;
    const std::string fault = FieldCodec<std::vector<ShopItem>>::FromJson(node["components"][0]["fields"]["ShopItemsList"], items);
    EXPECT_EQ(fault, "");
  }
  return items;
}

int CharacterPrice(int p) {
  // The catalogue is read once, on the first call, and kept for the rest of the process. The index
  // counts from 0, and at() throws for one beyond the end, which covers a catalogue that failed to
  // load.
  static const std::vector<ShopItem> catalogue = ShippedCatalogue();
  return catalogue.at(static_cast<size_t>(p)).Price;
}

TEST(ShopScenes, TheCataloguePricesRiseAndTheFirstCharacterIsFreeAndBought) {
  GameRun shop(scenes::kShop);  // the sprites the catalogue names
  const std::vector<ShopItem> items = ShippedCatalogue();
  ASSERT_EQ(items.size(), 53u);
  EXPECT_EQ(items[0].Price, 0);
  EXPECT_TRUE(items[0].IsPurchased);
  for (size_t p = 1; p < items.size(); ++p) {
    EXPECT_GT(items[p].Price, items[p - 1].Price) << p;
    EXPECT_FALSE(items[p].IsPurchased) << p;
    // Each pair of cards is compared once, 1378 pairs for 53 items, so a sprite used twice is
    // found wherever the two cards stand.
    for (size_t q = 0; q < p; ++q) EXPECT_NE(items[p].Image, items[q].Image) << "one character, one card: " << p << " " << q;
  }
  EXPECT_LT(items.back().Price, 2000);
  // A broken item names its fault.
  ShopItem item;
  EXPECT_EQ(FieldCodec<ShopItem>::FromJson(Json{{"Image", "character/set01/down/idle"}, {"Price", -5}}, item),
            "Price: a price is never below 0");
  EXPECT_EQ(FieldCodec<ShopItem>::FromJson(Json{{"Price", 5}}, item), "an item needs its Image");
  EXPECT_EQ(FieldCodec<ShopItem>::FromJson(Json{{"Cost", 5}}, item), "Cost: an item has no \"Cost\" (Image, Price, IsPurchased)");
}

TEST(ShopScenes, ComingBackPicksTheFirstBoughtCharacterAgainAndListsLayOutOnlyWhenTheyChange) {
  TempDir dir;
  const std::string store = dir.File("prefs.db");
  {
    GameRun game(scenes::kShop, store);
    PlayerPrefs::SetInt(prefs::kCoin, 5000);
    game.RunFor(0.1);
    // The wallet read the balance at creation: the next scene sees it.
  }
  {
    GameRun game(scenes::kShop, store);
    game.RunFor(0.1);
    Shop* shop = Shop::Instance.get();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->ShopItemsList.size(), 53u);
    auto* rows = shop->ShopScrollView->GetComponent<LayoutGroup>();
    auto* tiles = Profile::Instance->slot(1).AvatarsScrollView->GetComponent<LayoutGroup>();
    // The lists get half a second to settle before their layout counts are taken, so the first
    // layouts are not mistaken for repeated ones.
    game.RunFor(0.5);
    const int rowLayouts = rows->layouts(), tileLayouts = tiles->layouts();
    game.RunFor(1.0);
    EXPECT_EQ(rows->layouts(), rowLayouts) << "53 rows laid out again without a change";
    EXPECT_EQ(tiles->layouts(), tileLayouts);

    // Both taps come before the next frame. The two new tiles are thus waiting together, and one
    // layout has to serve them both.
    for (int item : {2, 5}) shop->ShopScrollView->child(static_cast<size_t>(item))->child(2)->GetComponent<Button>()->Tap();
    game.RunFor(0.1);
    EXPECT_EQ(tiles->layouts(), tileLayouts + 1) << "the two new tiles, in one layout";
    EXPECT_EQ(rows->layouts(), rowLayouts);
    Profile::Instance->slot(1).AvatarsScrollView->child(2)->GetComponent<Button>()->Tap();
    // The bought items are now 0, 2 and 5, so tile 2 is item 5 and its number is 6. The next visit
    // writes 1 over it.
    EXPECT_EQ(PlayerPrefs::GetInt(prefs::KeysPers(1)), 6);
  }
  GameRun again(scenes::kShop, store);
  again.RunFor(0.1);
  EXPECT_EQ(Profile::Instance->slot(1).AvatarsList.size(), 3u);
  EXPECT_EQ(Profile::Instance->slot(1).newSelectedIndex, 0);
  EXPECT_EQ(PlayerPrefs::GetInt(prefs::KeysPers(1)), 1) << "the choice starts again from the first bought";
}

// A script reaches any row of the shop by its indexed path: too few coins
// and the coin counter shakes and flashes red for about 0.6 s with the
// "no money" sound; enough, and the second character is bought.
TEST(ShopScenes, AScriptBuysTheSecondCharacterAndTooFewCoinsShakeTheCounter) {
  TempDir dir;
  const std::string store = dir.File("prefs.db");
  const std::string script = dir.File("buy.txt");
  // Item[1] counts from 0 and so names the second row. The click comes at 0.3 s, and the waits
  // below are measured around that moment.
  WriteBytes(script, "at 0.3 click Canvas/ShopPanel/List/Content/Item[1]/Buy\n");
  // The coins are written in a run of their own, which ends before the shop opens, because the
  // shop's wallet reads the balance when it is created.
  auto run = [&](int coins) {
    {
      GameRun write(scenes::kDeveloper, store);
      PlayerPrefs::SetInt(prefs::kCoin, coins);
    }
    Options options;
    options.script = script;
    return std::make_unique<GameRun>(scenes::kShop, store, "", options);
  };
  {
    auto shop = run(CharacterPrice(1) - 1);
    // At 0.2 s the script has not clicked yet, so the position read next is the true resting
    // place. The later checks fall at 0.4, 0.7 and 0.9 s, which is about 0.1, 0.4 and 0.6 s after
    // the click.
    shop->RunFor(0.2);
    RectTransform* counter = shop->Get<RectTransform>("Canvas/Coins");
    ASSERT_NE(counter, nullptr);
    const Vector2 rest = counter->anchoredPosition;
    shop->RunFor(0.2);  // the tap, and a few frames of the shake
    EXPECT_EQ(SoundNetDeneg::Instance->sound->plays(), 1);
    EXPECT_GT(counter->flash.a, 0.1f) << "the counter flashes";
    EXPECT_NE(counter->anchoredPosition, rest) << "and shakes";
    shop->Picture("shop_no_coins");
    shop->RunFor(0.3);
    EXPECT_GT(counter->flash.a, 0.0f) << "still telling half a second on";
    shop->RunFor(0.2);
    EXPECT_EQ(counter->flash.a, 0.0f);
    EXPECT_EQ(counter->anchoredPosition, rest) << "at rest again";
    EXPECT_FALSE(PlayerPrefs::HasKey(prefs::Saves(1)));
  }
  // The same store is used again with a new balance. The refused purchase saved nothing, so the
  // second character is still for sale, and its price plus 20 must leave exactly 20.
  auto shop = run(CharacterPrice(1) + 20);
  shop->RunFor(0.5);
  EXPECT_EQ(PlayerPrefs::GetInt(prefs::Saves(1)), 1) << "the second character is bought";
  EXPECT_EQ(PlayerPrefs::GetInt(prefs::kCoin), 20);
  EXPECT_EQ(shop->Get<Text>("Canvas/Spent")->text(), "-" + std::to_string(CharacterPrice(1)));
  shop->Picture("shop_bought");
}

TEST(ShopScenes, APlayerBuysWithDeveloperCoinsChoosesAndPlaysWithTheCharacter) {
  TempDir dir;
  const std::string store = dir.File("prefs.db");
  {
    GameRun developer(scenes::kDeveloper, store);
    developer.RunFor(0.2);
    developer.Tap("Canvas/AddCoins");
    developer.RunFor(0.1);
  }
  {
    GameRun shop(scenes::kShop, store);
    shop.RunFor(0.2);
    EXPECT_EQ(Game::Instance->Coins, 1000);
    Shop::Instance->ShopScrollView->child(7)->child(2)->GetComponent<Button>()->Tap();
    shop.RunFor(0.1);
    EXPECT_EQ(Game::Instance->Coins, 1000 - CharacterPrice(7));
    // Only items 0 and 7 are bought, so tile 1 is item 7 and its saved number is 8. That is the
    // number the level's sprite is checked against at the end.
    Profile::Instance->slot(1).AvatarsScrollView->child(1)->GetComponent<Button>()->Tap();
    shop.Tap("Canvas/Play");
    shop.RunFor(0.7);
    EXPECT_EQ(shop.Scene(), scenes::kLevelSelection) << "the shop leads on to the story";
  }
  GameRun level(prefs::AllLevelKeys()[0], store);
  level.RunFor(0.2);
  const SpriteRenderer* look = GameManager::instance->playerSprite.get();
  ASSERT_NE(look, nullptr);
  // rfind with position 0 tests for a prefix, as the rest of the name changes with pose and
  // direction. The slash closes the set's name, so a longer name that begins the same way does not
  // pass.
  EXPECT_EQ(look->sprite.name().rfind(CharacterBase(SkinSet(8)) + "/", 0), 0u) << look->sprite.name();
}

}  // namespace
}  // namespace gb::testing
