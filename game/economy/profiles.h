#pragma once
// The character selection of the shop scenes, for one to four players
// (Profile, Profile2, Profile3, Profile4). Each player has a slot: a scroll
// list of tiles, one per bought character, a large picture of the choice and
// a saved key ("keysPers1" .. "keysPers4") holding the chosen character's
// 1-based place in the shop's catalogue, which the levels dress the player by.
//
// One slot design serves every slot (AvatarSlot); slot k's state keeps the
// names of the selection's fields with k as suffix from slot 2 on
// (AvatarsList2, keyPers2, ...), and so do its operations (AddAvatar2, ...).
// Every start picks each slot's first bought character again and saves it.

#include <array>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"

namespace gb {

struct ProfileAvatar {
  Sprite Image;
};

// One player's selection slot.
struct AvatarSlot {
  std::vector<ProfileAvatar> AvatarsList;  // in the order the tiles were added
  Prefab AvatarUITemplate;   // a tile: background image and button; child 0 the character
  ObjectRef AvatarsScrollView;  // the tiles' parent: tile i is its child i
  ObjectRef g;                  // the tile made last
  int newSelectedIndex = 0;
  int previousSelectedIndex = 0;
  Color ActiveAvatarColor{1.0f, 0.82f, 0.3f, 1.0f};
  Color DefaultAvatarColor = Color::white();
  Ref<Image> CurrentAvatar;  // the large picture
  int keyPers = 1;           // saved under "keysPers" + the slot's number
};

template <class Self, int N>
class ProfileSlots : public Component {
 public:
  using Avatar = ProfileAvatar;
  static constexpr int kSlots = N;

  // The live selection of the scene: the first one created.
  static inline Ref<Self> Instance;

  std::array<AvatarSlot, N> slots;  // slot k is slots[k - 1]
  AvatarSlot& slot(int k) { return slots[static_cast<size_t>(k - 1)]; }

  // Slot k's operations.
  void GetAvailable(int k);
  void Add(int k, Sprite img);
  void Select(int k, int index);

  // The same by the selection's own names.
  void GetAvailableAvatars() { GetAvailable(1); }
  void GetAvailableAvatars2() requires(N >= 2) { GetAvailable(2); }
  void GetAvailableAvatars3() requires(N >= 3) { GetAvailable(3); }
  void GetAvailableAvatars4() requires(N >= 4) { GetAvailable(4); }
  void AddAvatar(Sprite img) { Add(1, img); }
  void AddAvatar2(Sprite img) requires(N >= 2) { Add(2, img); }
  void AddAvatar3(Sprite img) requires(N >= 3) { Add(3, img); }
  void AddAvatar4(Sprite img) requires(N >= 4) { Add(4, img); }
  void OnAvatarClick(int index) { Select(1, index); }
  void OnAvatarClick2(int index) requires(N >= 2) { Select(2, index); }
  void OnAvatarClick3(int index) requires(N >= 3) { Select(3, index); }
  void OnAvatarClick4(int index) requires(N >= 4) { Select(4, index); }
  void SelectAvatar(int index) { Select(1, index); }
  void SelectAvatar2(int index) requires(N >= 2) { Select(2, index); }
  void SelectAvatar3(int index) requires(N >= 3) { Select(3, index); }
  void SelectAvatar4(int index) requires(N >= 4) { Select(4, index); }

  void Describe(FieldVisitor& v) override;

 protected:
  ProfileSlots();
  void Awake() override;
  void Start() override;
};

class Profile : public ProfileSlots<Profile, 1> {
  GB_COMPONENT(Profile)
  // After the shop's start step, which loads the bought flags it reads.
  GB_EXECUTION_ORDER(20)
};

class Profile2 : public ProfileSlots<Profile2, 2> {
  GB_COMPONENT(Profile2)
  GB_EXECUTION_ORDER(20)
};

class Profile3 : public ProfileSlots<Profile3, 3> {
  GB_COMPONENT(Profile3)
  GB_EXECUTION_ORDER(20)
};

class Profile4 : public ProfileSlots<Profile4, 4> {
  GB_COMPONENT(Profile4)
  GB_EXECUTION_ORDER(20)
};

}  // namespace gb
