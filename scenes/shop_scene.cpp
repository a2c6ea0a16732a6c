#include "scenes/shop_scene.h"

#include <algorithm>
#include <memory>

#include "game/economy/profiles.h"
#include "game/economy/shop.h"
#include "game/foundation/sound_players.h"
#include "game/multiplayer/played_by.h"
#include "scenes/common.h"

namespace gb {
namespace {

// The component of the object at a path below root (the scene's root when
// none); nullptr when a broken screen file left either out.
template <class T>
T* At(GameObject* root, const std::string& path) {
  GameObject* object = root ? root->Find(path) : Engine::Current().FindByPath(path);
  return object ? object->GetComponent<T>() : nullptr;
}

// The players' slots side by side over the area, each from the screen's
// template in its player's colour, and the selection that fills them.
template <class P>
void BuildSelection(const std::shared_ptr<const ScreenFile>& screen, const std::string& variant, GameObject* area,
                    float width, float height, Vector2 at) {
  auto* profile = Engine::Current().CreateObject("Selection")->AddComponent<P>();
  const int players = P::kSlots;
  constexpr float kGap = 16.0f;
  const float slotWidth = (width - kGap * static_cast<float>(players - 1)) / static_cast<float>(players);
  for (int k = 1; k <= players; ++k) {
    GameObject* card = screens::BuildFromTemplate(*screen, "Slot", area, "Player" + std::to_string(k), variant);
    if (!card) return;  // a broken screen file, logged
    card->GetComponent<RectTransform>()->Pin({0, 0}, {at.x + static_cast<float>(k - 1) * (slotWidth + kGap), at.y},
                                             {slotWidth, height}, {0, 0});
    const Color color = screens::kPlayerColors[k - 1];
    if (Text* title = At<Text>(card, "Title")) {
      title->color = color;
      if (players > 1) screens::AppendToText(title, " " + std::to_string(k));
    }
    if (Image* frame = At<Image>(card, "Chosen")) frame->color = color;

    if (players >= 2 && players <= 3 && k >= 2) {
      // Beside the picture, inside the card's right edge: who plays this one.
      GameObject* toggle = screens::BuildFromTemplate(*screen, "PlayedBy", card, "PlayedBy", variant);
      if (toggle) {
        constexpr float kPicture = 150.0f;
        const float w = std::min(132.0f, (slotWidth - kPicture) * 0.5f - 14.0f);
        const float x = std::min(kPicture * 0.5f + 12.0f + w * 0.5f, slotWidth * 0.5f - 10.0f - w * 0.5f);
        toggle->GetComponent<RectTransform>()->Pin({0.5f, 0}, {x, 62 + kPicture * 0.5f}, {w, 52});
        if (auto* by = toggle->GetComponent<PlayedBy>()) by->player = k;
      }
    }
    AvatarSlot& slot = profile->slot(k);
    slot.AvatarUITemplate = screens::TemplatePrefab(screen, "AvatarTile", "Tile", variant);
    slot.AvatarsScrollView = card->Find("Tiles/Content");
    slot.CurrentAvatar = At<Image>(card, "Chosen/Picture");
    slot.ActiveAvatarColor = color;
    slot.DefaultAvatarColor = {0.55f, 0.58f, 0.68f, 1.0f};
  }
}

}  // namespace

std::optional<SceneBuild> PrepareShopScene(const std::string&, int players, std::string& error) {
  std::shared_ptr<const ScreenFile> screen = screens::ReadScreen("shop", error);
  if (!screen) return std::nullopt;
  return SceneBuild([screen, players] {
    Engine& engine = Engine::Current();
    screens::AddMenuBasics();
    GameObject* sounds = engine.FindByPath("Sounds");
    screens::AddSound(sounds, "Music", "music_theme", true)->AddComponent<SoundFonMusikMagaz>();
    screens::AddSound(sounds, "Bought", "purchase")->AddComponent<SoundBUY>();
    screens::AddSound(sounds, "NoMoney", "no_money")->AddComponent<SoundNetDeneg>();
    screens::AddSound(sounds, "Chosen", "character_chosen")->AddComponent<SoundViborIgroka>();

    // One file for the shop and every selection, by its variant.
    static const char* const kVariants[] = {"shop", "two", "three", "four"};
    const std::string variant = kVariants[std::clamp(players, 1, 4) - 1];
    if (!screens::BuildScreen(*screen, nullptr, nullptr, variant)) return;

    // The slots below the title and above the roads, across the safe rect:
    // on the right of the shop's screen beside its list, across the whole
    // width before a match.
    const Rect safe = Screen::safeRect();
    constexpr float kMargin = 24.0f, kTop = 108.0f, kShopSlot = 420.0f;
    const float height = safe.h - kTop - kMargin - 96;
    GameObject* slots = engine.FindByPath("Canvas/Slots");
    if (players == 1) BuildSelection<Profile>(screen, variant, slots, kShopSlot, height, {safe.w - kShopSlot - kMargin, kTop});
    const float across = safe.w - 2 * kMargin;
    if (players == 2) BuildSelection<Profile2>(screen, variant, slots, across, height, {kMargin, kTop});
    if (players == 3) BuildSelection<Profile3>(screen, variant, slots, across, height, {kMargin, kTop});
    if (players == 4) BuildSelection<Profile4>(screen, variant, slots, across, height, {kMargin, kTop});

    // The shop's cards, and the counter that answers for its purchases: the
    // screen's own, or the one over the shop when it opens over the slots.
    Shop* shop = At<Shop>(nullptr, "Shop");
    if (!shop) return;
    const std::string purse = players == 1 ? "Canvas/" : "Canvas/ShopPanel/Card/";
    shop->ItemTemplate = screens::TemplatePrefab(screen, "ShopItem", "Item", variant);
    shop->ShopScrollView = engine.FindByPath(players == 1 ? "Canvas/ShopPanel/List/Content" : "Canvas/ShopPanel/Card/List/Content");
    shop->NoCoinsAnim = At<Animator>(nullptr, purse + "Coins");
    shop->MinusDeneg = At<Animator>(nullptr, purse + "Spent");
    shop->MinusDenegText = At<Text>(nullptr, purse + "Spent");
  });
}

}  // namespace gb
