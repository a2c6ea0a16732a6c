#include "scenes/shop_scene.h"

#include <algorithm>
#include <cmath>

#include "game/economy/profiles.h"
#include "game/economy/shop.h"
#include "game/foundation/pref_keys.h"
#include "game/foundation/sound_players.h"
#include "game/foundation/sprite_names.h"
#include "game/level/game.h"
#include "game/level/scene_names.h"
#include "game/multiplayer/played_by.h"
#include "game/player/animated_sprites.h"
#include "platform/core/screen.h"
#include "platform/prefs/preference_store.h"
#include "platform/ui/focus.h"
#include "scenes/common.h"

namespace gb {
namespace {

constexpr Captions kTitle{"SHOP", "МАГАЗИН", "MAĞAZA"};
constexpr Captions kChoose{"CHOOSE YOUR CHARACTERS", "ВЫБЕРИТЕ ПЕРСОНАЖЕЙ", "KARAKTERLERİNİZİ SEÇİN"};
constexpr Captions kBuy{"BUY", "КУПИТЬ", "SATIN AL"};
constexpr Captions kYours{"YOUR CHARACTER", "ТВОЙ ПЕРСОНАЖ", "KARAKTERİN"};
constexpr Captions kPlayer{"PLAYER", "ИГРОК", "OYUNCU"};
constexpr Captions kPlay{"PLAY", "ИГРАТЬ", "OYNA"};
constexpr Captions kFourPlayers{"4 PLAYERS", "4 ИГРОКА", "4 OYUNCU"};
constexpr Captions kDone{"DONE", "ГОТОВО", "TAMAM"};
constexpr Captions kArena1{"ARENA 1", "АРЕНА 1", "ARENA 1"};
constexpr Captions kArena2{"ARENA 2", "АРЕНА 2", "ARENA 2"};
constexpr Captions kClose{"CLOSE", "ЗАКРЫТЬ", "KAPAT"};

constexpr int kCharacters = 53;

constexpr Vector2 kCardSize{176, 240};
constexpr float kTile = 72.0f;

// One card of the shop: [0] the picture, [1] the price (its label first),
// [2] the buy button (its caption first).
Prefab ItemCard() {
  return Prefab("ShopItem", [] {
    GameObject* card = ui::MakeRect(nullptr, "Item");
    ui::MakePanel(card, true);
    ui::MakeImage(ui::MakePinned(card, "Picture", {0.5f, 0}, {0, 70}, {112, 112}), "")->preserveAspect = true;
    GameObject* price = ui::MakePinned(card, "Price", {0.5f, 0}, {0, 144}, {150, 34});
    Text* amount = ui::MakeLabel(ui::MakePinned(price, "Label", {0.5f, 0.5f}, {30, 0}, {96, 34}), "0", 26, ui::kGold, true);
    amount->horizontal = Text::Align::kStart;
    ui::MakeImage(ui::MakePinned(price, "Coin", {0.5f, 0.5f}, {-36, 0}, {28, 28}), "ui/coin/0")->raycastTarget = false;
    // Set here rather than translated at the first frame, so a bought card
    // keeps the shop's caption.
    Button* buy = ui::MakeButton(ui::MakePinned(card, "Buy", {0.5f, 1}, {0, -38}, {164, 60}), Pick(kBuy), "ui/button_green", 22);
    // "SATIN ALINDI" takes two lines rather than shrinking out of reading.
    Text* caption = ui::CaptionOf(buy);
    caption->wrap = true;
    caption->gameObject().GetComponent<RectTransform>()->Stretch(6, 2, 6, 5);
    return card;
  });
}

// One tile of a selection: the tinted background takes the tap, child 0 shows
// the character.
Prefab AvatarTile() {
  return Prefab("AvatarTile", [] {
    GameObject* tile = ui::MakeRect(nullptr, "Tile");
    ui::MakeImage(tile, "ui/avatar_tile", Color::white(), true);
    tile->AddComponent<Button>();
    GameObject* picture = ui::MakeRect(tile, "Picture");
    picture->GetComponent<RectTransform>()->Stretch(8, 8, 8, 8);
    Image* image = ui::MakeImage(picture, "");
    image->preserveAspect = true;
    image->raycastTarget = false;
    return tile;
  });
}

// The catalogue: every character in the order of the skins it dresses a
// player in.
std::vector<ShopItem> Catalogue() {
  std::vector<ShopItem> items;
  for (int p = 0; p < kCharacters; ++p) {
    items.push_back({Sprite::Named(CharacterSprite(SkinSet(p + 1), "down", "idle")), CharacterPrice(p), p == 0});
  }
  return items;
}

// The shop's list in the given panel area, and the shop on it.
Shop* BuildShop(GameObject* area, float width, float height, Vector2 at) {
  GameObject* viewport = ui::MakePinned(area, "List", {0, 0}, at, {width, height}, {0, 0});
  const int columns = std::max(1, static_cast<int>((width - 12.0f) / (kCardSize.x + 12.0f)));
  GameObject* content = ui::MakeScrollList(viewport, LayoutGroup::Kind::kGrid, kCardSize, columns);
  // Centred in the list: the spare width goes to the padding.
  auto* layout = content->GetComponent<LayoutGroup>();
  layout->padding = std::max(6.0f, (width - static_cast<float>(columns) * (kCardSize.x + 12.0f) + 12.0f) * 0.5f);
  viewport->GetComponent<ScrollRect>()->keys = true;

  auto* shop = Engine::Current().CreateObject("Shop")->AddComponent<Shop>();
  shop->ShopItemsList = Catalogue();
  shop->ItemTemplate = ItemCard();
  shop->ShopScrollView = content;
  return shop;
}

// One player's slot: a title, the large picture and the tiles.
void BuildSlot(GameObject* parent, AvatarSlot& slot, int player, int players, Vector2 at, Vector2 size) {
  GameObject* card = ui::MakePinned(parent, "Player" + std::to_string(player), {0, 0}, at, size, {0, 0});
  ui::MakePanel(card);
  const Color color = screens::kPlayerColors[player - 1];
  Text* title = ui::Translate(ui::MakeLabel(ui::MakePinned(card, "Title", {0.5f, 0}, {0, 34}, {size.x - 24, 40}), "", 28, color, true),
                              players == 1 ? kYours : kPlayer, players == 1 ? "" : " " + std::to_string(player));
  title->outline = 2;
  const float picture = std::min(150.0f, size.x - 40.0f);
  GameObject* frame = ui::MakePinned(card, "Chosen", {0.5f, 0}, {0, 62 + picture * 0.5f}, {picture, picture});
  ui::MakeImage(frame, "ui/avatar_tile", color, true)->raycastTarget = false;
  GameObject* large = ui::MakeRect(frame, "Picture");
  large->GetComponent<RectTransform>()->Stretch(12, 12, 12, 12);
  Image* largeImage = ui::MakeImage(large, "");
  largeImage->preserveAspect = true;
  largeImage->raycastTarget = false;

  const float top = 76 + picture;
  const float listWidth = size.x - 24;
  GameObject* viewport = ui::MakePinned(card, "Tiles", {0.5f, 0}, {0, top}, {listWidth, size.y - top - 14}, {0.5f, 0});
  const int columns = std::max(1, static_cast<int>((listWidth - 8) / (kTile + 8)));
  GameObject* content = ui::MakeScrollList(viewport, LayoutGroup::Kind::kGrid, {kTile, kTile}, columns);
  auto* layout = content->GetComponent<LayoutGroup>();
  layout->spacing = {8, 8};
  layout->padding = std::max(4.0f, (listWidth - static_cast<float>(columns) * (kTile + 8) + 8) * 0.5f);

  if (players >= 2 && players <= 3 && player >= 2) {
    // Beside the picture, inside the card's right edge: who plays this one.
    const float width = std::min(132.0f, (size.x - picture) * 0.5f - 14.0f);
    const float x = std::min(picture * 0.5f + 12.0f + width * 0.5f, size.x * 0.5f - 10.0f - width * 0.5f);
    GameObject* toggle = ui::MakePinned(card, "PlayedBy", {0.5f, 0}, {x, 62 + picture * 0.5f}, {width, 52});
    Button* button = ui::MakeButton(toggle, "", "ui/button_blue", 22);
    ui::CaptionOf(button)->gameObject().GetComponent<RectTransform>()->Stretch(3, 2, 3, 5);
    auto* by = toggle->AddComponent<PlayedBy>();
    by->player = player;
    by->button = button;
    by->caption = ui::CaptionOf(button);
    const Ref<PlayedBy> owner(by);
    button->AddListener([owner] {
      if (PlayedBy* p = owner.get()) p->Toggle();
    });
  }
  slot.AvatarUITemplate = AvatarTile();
  slot.AvatarsScrollView = content;
  slot.CurrentAvatar = largeImage;
  slot.ActiveAvatarColor = color;
  slot.DefaultAvatarColor = {0.55f, 0.58f, 0.68f, 1.0f};
}

template <class P>
P* BuildSelection(GameObject* area, float width, float height, Vector2 at) {
  auto* profile = Engine::Current().CreateObject("Selection")->AddComponent<P>();
  const int players = P::kSlots;
  const float gap = 16.0f;
  const float slotWidth = (width - gap * static_cast<float>(players - 1)) / static_cast<float>(players);
  for (int k = 1; k <= players; ++k) {
    BuildSlot(area, profile->slot(k), k, players, {at.x + static_cast<float>(k - 1) * (slotWidth + gap), at.y},
              {slotWidth, height});
  }
  return profile;
}

// The coin counter's feedback: a jolt when the coins are not enough, and the
// amount spent fading out beneath it.
struct Purse {
  Animator* shake = nullptr;
  Animator* minus = nullptr;
  Text* spent = nullptr;
};

Purse MakePurse(Text* count) {
  GameObject* counter = count->gameObject().parent();
  Purse purse;
  purse.shake = counter->AddComponent<Animator>();
  // Too few coins: the counter shakes and flashes red for a good half second.
  AnimationClip refused{AnimationClip::Kind::kShake, 0.6f, 0, 0.7f, {14, 0}, 4};
  refused.flash = {1.0f, 0.25f, 0.2f, 1.0f};
  purse.shake->AddClip("NoCoins", refused);
  // The amount spent floats out beside the counter, on whatever the counter
  // sits on, so no panel beside it covers it.
  const RectTransform* at = counter->GetComponent<RectTransform>();
  const Rect box = at->LayoutRect();
  const Rect parentBox = counter->parent()->GetComponent<RectTransform>()->LayoutRect();
  GameObject* spent = ui::MakePinned(counter->parent(), "Spent", {0, 0},
                                     {box.x - parentBox.x + box.w + 12, box.y - parentBox.y + box.h * 0.5f}, {130, 40}, {0, 0.5f});
  purse.spent = ui::MakeLabel(spent, "", 30, {1.0f, 0.45f, 0.4f, 1.0f}, true);
  purse.spent->horizontal = Text::Align::kStart;
  purse.minus = spent->AddComponent<Animator>();
  purse.minus->AddClip("Minus", {AnimationClip::Kind::kFade, 1.0f, 1, 0, {}, 1, 0.8f});
  return purse;
}

struct Road {
  std::string name;
  Captions caption;
  std::string scene;
};

}  // namespace

int CharacterPrice(int p) {
  if (p <= 0) return 0;
  const double raw = 30.0 + 12.0 * p + 0.45 * p * p;
  return static_cast<int>(std::lround(raw / 5.0)) * 5;
}

std::optional<SceneBuild> PrepareShopScene(const std::string& name, int players, std::string&) {
  return SceneBuild([name, players] {
    Engine& engine = Engine::Current();
    MenuScript* menu = screens::AddMenuBasics();
    GameObject* sounds = engine.FindByPath("Sounds");
    screens::AddSound(sounds, "Music", "music_theme", true)->AddComponent<SoundFonMusikMagaz>();
    screens::AddSound(sounds, "Bought", "purchase")->AddComponent<SoundBUY>();
    screens::AddSound(sounds, "NoMoney", "no_money")->AddComponent<SoundNetDeneg>();
    screens::AddSound(sounds, "Chosen", "character_chosen")->AddComponent<SoundViborIgroka>();

    const Rect screen = Screen::safeRect();
    GameObject* canvas = ui::MakeCanvas("Canvas");
    screens::AddBackdrop(canvas);
    screens::AddTitle(canvas, players == 1 ? kTitle : kChoose);
    Text* coins = screens::AddCoinCounter(canvas, {0, 0}, {24, 24});
    GameObject* walletObject = engine.FindByPath("Game");
    Game* wallet = walletObject ? walletObject->GetComponent<Game>() : nullptr;
    Purse purse = MakePurse(coins);

    const std::string back = name == scenes::kFourPlayerSelection ? scenes::kShop : scenes::kMenu;
    screens::AddBackTo(menu, back);
    const Ref<MenuScript> go(menu);
    screens::AddIconButton(canvas, "Home", "ui/icon/home", {1, 0}, {-24, 24})->AddListener([go] {
      if (MenuScript* m = go.get()) m->LevelName(scenes::kMenu);
    });

    const float margin = 24.0f;
    const float top = 108.0f;
    Shop* shop = nullptr;
    GameObject* slots = ui::MakeSafeArea(canvas, "Slots");
    std::vector<Road> roads;
    if (players == 1) {
      roads = {{"Play", kPlay, scenes::kLevelSelection}, {"FourPlayers", kFourPlayers, scenes::kFourPlayerSelection}};
    } else if (players == 4) {
      roads = {{"OpenShop", kTitle, ""}, {"Done", kDone, scenes::kShop}};
    } else {
      const bool two = players == 2;
      roads = {{"OpenShop", kTitle, ""},
               {"Arena1", kArena1, two ? scenes::kArenaTwo1 : scenes::kArenaThree1},
               {"Arena2", kArena2, two ? scenes::kArenaTwo2 : scenes::kArenaThree2}};
    }
    // The roads on: a row of buttons along the bottom right.
    const float buttonWidth = players == 1 ? 202.0f : 240.0f;
    const ui::Cells row = ui::Row({1, 1}, {-margin - static_cast<float>(roads.size()) * (buttonWidth + 16) + 16, -margin - 36},
                                  {buttonWidth, 72}, 16);
    for (size_t i = 0; i < roads.size(); ++i) {
      GameObject* cell = ui::MakeCell(canvas, roads[i].name, row, static_cast<int>(i));
      const bool shopButton = roads[i].scene.empty();
      Button* button = ui::MakeButton(cell, roads[i].caption, shopButton ? "ui/button_blue" : "ui/button_green", 28);
      // The main action: on to the levels or the first arena, or done.
      if (!shopButton && (i == 0 || roads[i - 1].scene.empty())) cell->AddComponent<FocusFirst>();
      const std::string scene = roads[i].scene;
      button->AddListener([go, scene] {
        if (scene.empty()) {
          if (Shop* s = Shop::Instance.get()) s->OpenShop();
        } else if (MenuScript* m = go.get()) {
          m->LevelName(scene);
        }
      });
    }

    if (players == 1) {
      // The shop fills the left, the player's slot the right.
      const float slotWidth = 420.0f;
      GameObject* panel = ui::MakePinned(canvas, "ShopPanel", {0, 0}, {margin, top}, {screen.w - slotWidth - 3 * margin, screen.h - top - margin}, {0, 0});
      ui::MakePanel(panel, true);
      shop = BuildShop(panel, screen.w - slotWidth - 3 * margin - 16, screen.h - top - margin - 16, {8, 8});
      shop->ShopPanel = panel;
      BuildSelection<Profile>(slots, slotWidth, screen.h - top - margin - 96, {screen.w - slotWidth - margin, top});
    } else {
      const float width = screen.w - 2 * margin;
      const float height = screen.h - top - margin - 96;
      if (players == 2) BuildSelection<Profile2>(slots, width, height, {margin, top});
      if (players == 3) BuildSelection<Profile3>(slots, width, height, {margin, top});
      if (players == 4) BuildSelection<Profile4>(slots, width, height, {margin, top});
      // The shop opens over the slots.
      GameObject* card = ui::MakeModal(canvas, "ShopPanel", {screen.w - 2 * margin, screen.h - 2 * margin});
      GameObject* layer = card->parent();
      ui::MakeLabel(ui::MakePinned(card, "Title", {0.5f, 0}, {0, 44}, {500, 56}), kTitle, 40, ui::kGold, true)->outline = 3;
      // The balance shows over the shop too, and answers for the purchases there.
      Text* inside = screens::AddCoinPanel(card, {0, 0}, {16, 16});
      if (wallet) wallet->allCoinsUIText.emplace_back(inside);
      purse = MakePurse(inside);
      shop = BuildShop(card, screen.w - 2 * margin - 24, screen.h - 2 * margin - 84 - 96, {12, 84});
      shop->ShopPanel = layer;
      GameObject* close = ui::MakePinned(card, "Close", {0.5f, 1}, {0, -48}, {260, 64});
      const Ref<Shop> owner(shop);
      ui::MakeButton(close, kClose, "ui/button_green")->AddListener([owner] {
        if (Shop* s = owner.get()) s->CloseShop();
      });
      // Made after the roads, so it covers them.
      layer->SetActive(false);
    }
    shop->NoCoinsAnim = purse.shake;
    shop->MinusDeneg = purse.minus;
    shop->MinusDenegText = purse.spent;

  });
}

}  // namespace gb
