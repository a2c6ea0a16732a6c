/*
 * Fills each player slot with one tile per bought shop item and stores the tile picked as a place
 * in the shop's list. Start sends every slot through GetAvailable, which hands the bought pictures
 * to Add and then picks one with Select. Later calls skip that step: a tile click goes straight to
 * Select, and a purchase in the shop goes straight to Add. The sprite is the only link between a
 * tile and the catalogue, so Select searches the shop's list for the picture it shows.
 */
#include "game/economy/profiles.h"

#include "game/economy/shop.h"
#include "game/foundation/pref_keys.h"
#include "game/foundation/sound_players.h"
#include "platform/core/singleton.h"
#include "platform/prefs/preference_store.h"

namespace gb {
namespace {

// The selection's field names, slot by slot.
struct SlotNames {
  const char* AvatarsList;
  const char* AvatarUITemplate;
  const char* AvatarsScrollView;
  const char* g;
  const char* newSelectedIndex;
  const char* previousSelectedIndex;
  const char* ActiveAvatarColor;
  const char* DefaultAvatarColor;
  const char* CurrentAvatar;
  const char* keyPers;
};
// Adjacent string literals join at compile time, so k has to be a literal: "2" turns "keyPers" k
// into "keyPers2". The values fill SlotNames by position and must stay in the order of its
// members.
#define GB_SLOT_NAMES(k)                                                                                             \
  {"AvatarsList" k, "AvatarUITemplate" k, "AvatarsScrollView" k, "g" k, "newSelectedIndex" k,                        \
   "previousSelectedIndex" k, "ActiveAvatarColor" k, "DefaultAvatarColor" k, "CurrentAvatar" k, "keyPers" k}
constexpr SlotNames kNames[4] = {GB_SLOT_NAMES(""), GB_SLOT_NAMES("2"), GB_SLOT_NAMES("3"), GB_SLOT_NAMES("4")};
#undef GB_SLOT_NAMES

// The sign is tested before the cast, since a negative index would become a huge size_t. Each
// missing link gives null, which Select takes as a reason to stop.
Image* TileImage(const AvatarSlot& slot, int index) {
  GameObject* content = slot.AvatarsScrollView.get();
  GameObject* tile = content && index >= 0 ? content->child(static_cast<size_t>(index)) : nullptr;
  return tile ? tile->GetComponent<Image>() : nullptr;
}

}  // namespace

template <class Self, int N>
ProfileSlots<Self, N>::ProfileSlots() {
  // A picture that matches no character saves player k as character k.
  for (int k = 1; k <= N; ++k) slot(k).keyPers = k;
}

template <class Self, int N>
void ProfileSlots<Self, N>::Awake() {
  // The cast holds because each selection class passes itself as Self to the base it derives from.
  RegisterFirstLive(Instance, static_cast<Self*>(this));
}

template <class Self, int N>
void ProfileSlots<Self, N>::Start() {
  for (int k = 1; k <= N; ++k) GetAvailable(k);
  for (AvatarSlot& s : slots) s.newSelectedIndex = s.previousSelectedIndex = 0;
}

template <class Self, int N>
void ProfileSlots<Self, N>::GetAvailable(int k) {
  AvatarSlot& s = slot(k);
  if (Shop* shop = Shop::Instance.get()) {
    for (const ShopItem& item : shop->ShopItemsList) {
      if (item.IsPurchased) Add(k, item.Image);
    }
  }
  // With nothing bought there is nothing to pick, tint or save.
  if (!s.AvatarsList.empty()) Select(k, s.newSelectedIndex);
}

// Appends the picture to the slot's list and, when there is a template and a parent, makes its
// tile. The tile's place under the parent has to equal the picture's place in AvatarsList, because
// Select uses one index for both; the parent must therefore hold nothing but these tiles.
template <class Self, int N>
void ProfileSlots<Self, N>::Add(int k, Sprite img) {
  AvatarSlot& s = slot(k);
  s.AvatarsList.push_back({img});
  GameObject* content = s.AvatarsScrollView.get();
  if (!content || !s.AvatarUITemplate) return;
  s.g = Instantiate(s.AvatarUITemplate, {}, content);
  if (GameObject* picture = s.g->child(0)) {
    if (Image* image = picture->GetComponent<Image>()) image->sprite = img;
  }
  const Ref<Self> self(static_cast<Self*>(this));
  // The picture is already in the list, so size - 1 is its own index: the third picture added
  // gives 3 - 1 = 2. The listener keeps a Ref and checks it on each click instead of relying on a
  // raw pointer to this component.
  ButtonExtension::AddEventListener<int>(s.g->GetComponent<Button>(), static_cast<int>(s.AvatarsList.size()) - 1,
                                         [self, k](int index) {
                                           if (Self* profile = self.get()) profile->Select(k, index);
                                         });
}

template <class Self, int N>
void ProfileSlots<Self, N>::Select(int k, int index) {
  AvatarSlot& s = slot(k);
  s.previousSelectedIndex = s.newSelectedIndex;
  s.newSelectedIndex = index;
  Image* previous = TileImage(s, s.previousSelectedIndex);
  Image* chosen = TileImage(s, s.newSelectedIndex);
  if (!previous || !chosen || index < 0 || static_cast<size_t>(index) >= s.AvatarsList.size()) return;
  // The old tile is reset before the new one is tinted. On the first pick both indices are 0 and
  // name the same tile, which would lose its highlight if the two lines were swapped.
  previous->color = s.DefaultAvatarColor;
  chosen->color = s.ActiveAvatarColor;
  const Sprite picture = s.AvatarsList[static_cast<size_t>(index)].Image;
  if (Image* large = s.CurrentAvatar.get()) large->sprite = picture;
  Play<SoundViborIgroka>();
  Shop* shop = Shop::Instance.get();
  // Without a catalogue the tint and the large picture have changed, but the saved key stays as it
  // was.
  if (!shop || shop->ShopItemsList.empty()) return;
  // The very sprite, not one that looks alike; the last entry of it counts.
  for (size_t p = 0; p < shop->ShopItemsList.size(); ++p) {
    // Places are saved from 1: a picture found at p = 4 gives 5. If entries 2 and 5 share the
    // sprite, the loop runs on and leaves 6.
    if (shop->ShopItemsList[p].Image == picture) s.keyPers = static_cast<int>(p) + 1;
  }
  PlayerPrefs::SetInt(prefs::KeysPers(k), s.keyPers);
}

template <class Self, int N>
void ProfileSlots<Self, N>::Describe(FieldVisitor& v) {
  for (int k = 1; k <= N; ++k) {
    AvatarSlot& s = slot(k);
    // s refers to an element of slots, so the lambda reaches the slot itself and not a loop
    // variable that is gone after this pass.
    v.Computed(kNames[k - 1].AvatarsList, [&s] {
      std::vector<Sprite> pictures;
      for (const ProfileAvatar& avatar : s.AvatarsList) pictures.push_back(avatar.Image);
      return pictures;
    });
  }
  for (int k = 1; k <= N; ++k) {
    v.Field(kNames[k - 1].AvatarUITemplate, slot(k).AvatarUITemplate);
    v.Field(kNames[k - 1].AvatarsScrollView, slot(k).AvatarsScrollView);
  }
  for (int k = 1; k <= N; ++k) {
    AvatarSlot& s = slot(k);
    const SlotNames& names = kNames[k - 1];
    v.Field(names.g, s.g, FieldFlags::kPrivate);
    v.Field(names.newSelectedIndex, s.newSelectedIndex, FieldFlags::kPrivate);
    v.Field(names.previousSelectedIndex, s.previousSelectedIndex, FieldFlags::kPrivate);
    v.Field(names.ActiveAvatarColor, s.ActiveAvatarColor);
    v.Field(names.DefaultAvatarColor, s.DefaultAvatarColor);
    v.Field(names.CurrentAvatar, s.CurrentAvatar);
    v.Field(names.keyPers, s.keyPers, FieldRange{1, 53});
  }
}

// The member bodies live in this source file, so each player count in use has to be instantiated
// here. A fifth would also need its own row in kNames.
template class ProfileSlots<Profile, 1>;
template class ProfileSlots<Profile2, 2>;
template class ProfileSlots<Profile3, 3>;
template class ProfileSlots<Profile4, 4>;

}  // namespace gb
