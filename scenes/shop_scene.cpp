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

// A text's shown and kept texts with a suffix after each ("PLAYER" + " 2").
void AddToTexts(GameObject* label, const std::string& suffix) {
  if (!label) return;
  if (auto* kept = label->GetComponent<InternationalText>()) {
    for (std::string* text : {&kept->_en, &kept->_ru, &kept->_tr}) *text += suffix;
  }
  if (auto* text = label->GetComponent<Text>()) text->SetText(text->text() + suffix);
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
    GameObject* title = card->Find("Title");
    if (title) title->GetComponent<Text>()->color = color;
    if (players > 1) AddToTexts(title, " " + std::to_string(k));
    card->Find("Chosen")->GetComponent<Image>()->color = color;

    if (players >= 2 && players <= 3 && k >= 2) {
      // Beside the picture, inside the card's right edge: who plays this one.
      GameObject* toggle = screens::BuildFromTemplate(*screen, "PlayedBy", card, "PlayedBy", variant);
      if (toggle) {
        constexpr float kPicture = 150.0f;
        const float w = std::min(132.0f, (slotWidth - kPicture) * 0.5f - 14.0f);
        const float x = std::min(kPicture * 0.5f + 12.0f + w * 0.5f, slotWidth * 0.5f - 10.0f - w * 0.5f);
        toggle->GetComponent<RectTransform>()->Pin({0.5f, 0}, {x, 62 + kPicture * 0.5f}, {w, 52});
        toggle->GetComponent<PlayedBy>()->player = k;
      }
    }
    AvatarSlot& slot = profile->slot(k);
    slot.AvatarUITemplate = screens::TemplatePrefab(screen, "AvatarTile", "Tile", variant);
    slot.AvatarsScrollView = card->Find("Tiles/Content");
    slot.CurrentAvatar = card->Find("Chosen/Picture")->GetComponent<Image>();
    slot.ActiveAvatarColor = color;
    slot.DefaultAvatarColor = {0.55f, 0.58f, 0.68f, 1.0f};
  }
}

}  // namespace

std::optional<SceneBuild> PrepareShopScene(const std::string&, int players, std::string& error) {
  std::optional<ScreenFile> file = screens::ReadScreen("shop", error);
  if (!file) return std::nullopt;
  auto screen = std::make_shared<const ScreenFile>(std::move(*file));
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
    Shop* shop = engine.FindByPath("Shop")->GetComponent<Shop>();
    const std::string where = players == 1 ? "Canvas/" : "Canvas/ShopPanel/Card/";
    shop->ItemTemplate = screens::TemplatePrefab(screen, "ShopItem", "Item", variant);
    shop->ShopScrollView = engine.FindByPath(where == "Canvas/" ? "Canvas/ShopPanel/List/Content" : where + "List/Content");
    shop->NoCoinsAnim = engine.FindByPath(where + "Coins")->GetComponent<Animator>();
    shop->MinusDeneg = engine.FindByPath(where + "Spent")->GetComponent<Animator>();
    shop->MinusDenegText = engine.FindByPath(where + "Spent")->GetComponent<Text>();
  });
}

}  // namespace gb
