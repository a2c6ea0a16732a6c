/*
 * Builds the shop's rows, restores what was bought and carries out purchases. Start makes one row
 * per item and ties its button to OnShopItemBtnClicked, which charges the wallet in Game, saves
 * the purchase and passes the picture to the scene's selection. An item's index serves as its
 * row's child number, its listener's value and the number in its saved key, so reordering the list
 * would attach old purchases to other characters. buyBtn is shared working state: it must point at
 * the right row before DisableBuyButton is called.
 */
#include "game/economy/shop.h"

#include "game/economy/profiles.h"
#include "game/foundation/language.h"
#include "game/foundation/pref_keys.h"
#include "game/foundation/sound_players.h"
#include "game/level/game.h"
#include "game/level/scene_names.h"
#include "platform/core/field_json.h"
#include "platform/core/singleton.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"

namespace gb {
namespace {

constexpr Captions kBought{"PURCHASED", "КУПЛЕНО", "SATIN ALINDI"};

// The component of a row's child, by the row layout.
template <class T>
T* InChild(GameObject* row, size_t child) {
  GameObject* c = row ? row->child(child) : nullptr;
  return c ? c->GetComponent<T>() : nullptr;
}

// Looks at child 0 and not at the object itself. A null object or a missing child gives null, so
// callers need a single test.
Text* LabelOf(GameObject* object) {
  GameObject* c = object ? object->child(0) : nullptr;
  return c ? c->GetComponent<Text>() : nullptr;
}

}  // namespace

std::string Shop::BoughtCaption() { return Pick(kBought); }
std::string Shop::BoughtCaption(const std::string& code) { return Pick(code, kBought); }

void Shop::Awake() { RegisterFirstLive(Instance, this); }

void Shop::Start() {
  const size_t count = ShopItemsList.size();
  for (size_t i = 0; i < count; ++i) {
    ShopItem& item = ShopItemsList[i];
    GameObject* content = ShopScrollView.get();
    if (!content || !ItemTemplate) return;
    g = Instantiate(ItemTemplate, {}, content);
    if (Image* picture = InChild<Image>(g.get(), 0)) picture->sprite = item.Image;
    if (Text* price = LabelOf(g->child(1))) price->SetText(std::to_string(item.Price));
    buyBtn = InChild<Button>(g.get(), 2);
    const std::string key = prefs::Saves(static_cast<int>(i));
    // With no saved key the item keeps the flag it has from the scene, so a character can be owned
    // from the start. A stored number other than 1 counts as not bought.
    if (PlayerPrefs::HasKey(key)) item.IsPurchased = PlayerPrefs::GetInt(key) == 1;
    // Needs both steps above: buyBtn set to this row's button, and the flag already loaded.
    if (item.IsPurchased) DisableBuyButton();
    const Ref<Shop> self(this);
    ButtonExtension::AddEventListener<int>(buyBtn.get(), static_cast<int>(i), [self](int index) {
      if (Shop* shop = self.get()) shop->OnShopItemBtnClicked(index);
    });
  }
}

void Shop::OpenShop() {
  Play<SoundVziks>();
  SetShown(ShopPanel, true);
}

void Shop::CloseShop() {
  Play<SoundVziks>();
  SetShown(ShopPanel, false);
}

void Shop::DisableBuyButton() {
  Button* button = buyBtn.get();
  if (!button) return;
  button->SetInteractable(false);
  if (Text* caption = LabelOf(&button->gameObject())) caption->SetText(BoughtCaption());
}

void Shop::OnShopItemBtnClicked(int itemIndex) {
  if (itemIndex < 0 || static_cast<size_t>(itemIndex) >= ShopItemsList.size()) return;
  ShopItem& item = ShopItemsList[static_cast<size_t>(itemIndex)];
  Game* wallet = Game::Instance.get();
  if (!wallet) return;
  // A balance equal to the price is enough: 100 coins buy an item for 100, 99 do not. A refusal
  // returns before the balance, the flag or the store is touched.
  if (wallet->Coins < item.Price) {
    if (Animator* shake = NoCoinsAnim.get()) shake->SetTrigger("NoCoins");
    Play<SoundNetDeneg>();
    Debug::Log("You don't have enough coins!!");
    return;
  }
  wallet->UseCoins(item.Price);
  item.IsPurchased = true;
  GameObject* content = ShopScrollView.get();
  // buyBtn still names the last row worked on, so it is looked up again. After Start has built ten
  // rows it is the button of row 9, whichever one was clicked.
  buyBtn = content ? InChild<Button>(content->child(static_cast<size_t>(itemIndex)), 2) : nullptr;
  DisableBuyButton();
  wallet->UpdateAllCoinsUIText();
  if (Text* spent = MinusDenegText.get()) spent->SetText("-" + std::to_string(item.Price));
  if (Animator* minus = MinusDeneg.get()) minus->SetTrigger("Minus");
  Play<SoundBUY>();
  // Start reads this key back on the next visit: item 3 is stored as 1 under "saves3".
  PlayerPrefs::SetInt(prefs::Saves(itemIndex), 1);

  // The new character joins every player's list of this scene's selection.
  const std::string scene = SceneManager::GetActiveScene().name;
  // Passed on as the same sprite the catalogue holds, because Select compares sprites to find the
  // character's number.
  const Sprite picture = item.Image;
  // Each selection scene has its own class, with one list per player. The calls only add a tile to
  // each list; no player's current choice changes.
  if (scene == scenes::kShop) {
    if (Profile* one = Profile::Instance.get()) one->AddAvatar(picture);
  } else if (scene == scenes::kTwoPlayerSelection || scene == scenes::kTwoPlayerSelectionToo) {
    if (Profile2* two = Profile2::Instance.get()) {
      two->AddAvatar(picture);
      two->AddAvatar2(picture);
    }
  } else if (scene == scenes::kThreePlayerSelection) {
    if (Profile3* three = Profile3::Instance.get()) {
      three->AddAvatar(picture);
      three->AddAvatar2(picture);
      three->AddAvatar3(picture);
    }
  } else if (scene == scenes::kFourPlayerSelection) {
    if (Profile4* four = Profile4::Instance.get()) {
      four->AddAvatar(picture);
      four->AddAvatar2(picture);
      four->AddAvatar3(picture);
      four->AddAvatar4(picture);
    }
  }
}

void Shop::Describe(FieldVisitor& v) {
  v.Field("ShopItemsList", ShopItemsList);
  v.Field("NoCoinsAnim", NoCoinsAnim);
  v.Field("MinusDeneg", MinusDeneg);
  v.Field("MinusDenegText", MinusDenegText);
  v.Field("ItemTemplate", ItemTemplate);
  v.Field("g", g, FieldFlags::kPrivate);
  v.Field("ShopScrollView", ShopScrollView);
  v.Field("ShopPanel", ShopPanel);
  v.Field("buyBtn", buyBtn, FieldFlags::kPrivate);
}

namespace {

// One field list serves both writing and reading, so the two directions cannot drift apart in
// their names. The auto& parameter accepts the const item of ToJson as well as the one being
// filled.
constexpr auto kItemFields = [](auto& item, auto each) {
  each("Image", item.Image);
  each("Price", item.Price);
  each("IsPurchased", item.IsPurchased);
};

}  // namespace

void FieldCodec<ShopItem>::ToJson(const ShopItem& item, Json& out) { ObjectToJson(item, out, kItemFields); }

// Reads into a local item and moves it over only after all checks pass, so a failed read leaves
// the caller's item unchanged. The result is the error text, empty on success. A price of 0 is
// accepted, -1 is refused.
std::string FieldCodec<ShopItem>::FromJson(const Json& j, ShopItem& item) {
  ShopItem read;
  if (std::string error = ObjectFromJson(j, read, "an item", kItemFields); !error.empty()) return error;
  if (read.Price < 0) return "Price: a price is never below 0";
  // The sprite is what the selection finds a character by, so an entry without one could not be
  // told apart.
  if (!read.Image) return "an item needs its Image";
  item = std::move(read);
  return {};
}

}  // namespace gb
