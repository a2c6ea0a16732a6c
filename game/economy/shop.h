#pragma once
// The character shop: a scroll list of the characters with their pictures,
// prices and buy buttons. Coins come from the scene's wallet; a bought
// character stays bought (saved as "saves" + its index), its button greys and
// says so, and it goes at once to the character selection of the scene. An
// item's place in the list is the character's number everywhere else: the
// selection saves it, and the levels dress the player by it.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/sprite.h"
#include "platform/ui/animator.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"

namespace gb {

// Binds one handler to many buttons, each passing its own value.
struct ButtonExtension {
  template <class T>
  static void AddEventListener(Button* button, T param, std::function<void(T)> OnClick) {
    if (!button) return;
    button->AddListener([param, OnClick = std::move(OnClick)] { OnClick(param); });
  }
};

// One entry of the catalogue.
struct ShopItem {
  Sprite Image;  // also how the selection knows the character
  int Price = 0;
  bool IsPurchased = false;  // the saved state replaces the scene's value before the first frame
};

template <>
struct FieldCodec<ShopItem> {
  static void ToJson(const ShopItem& item, Json& out);
  static std::string FromJson(const Json& j, ShopItem& item);
};

class Shop : public Component {
  GB_COMPONENT(Shop)
  // Its start step loads the bought flags that the selection's start step reads.
  GB_EXECUTION_ORDER(10)

  // The live shop of the scene: the first one created.
  static inline Ref<Shop> Instance;

  std::vector<ShopItem> ShopItemsList;
  Ref<Animator> NoCoinsAnim;  // "NoCoins"
  Ref<Animator> MinusDeneg;   // "Minus"
  Ref<Text> MinusDenegText;
  // One row: [0] the picture, [1] the price (its child 0 the label), [2] the
  // buy button (its child 0 the caption).
  Prefab ItemTemplate;
  ObjectRef g;               // the row made last
  ObjectRef ShopScrollView;  // the rows' parent: row i is its child i
  ObjectRef ShopPanel;
  Ref<Button> buyBtn;        // the button being worked on

  void OpenShop();
  void CloseShop();
  void OnShopItemBtnClicked(int itemIndex);
  void DisableBuyButton();

  // The bought caption in the run's language, or for a language code.
  static std::string BoughtCaption();
  static std::string BoughtCaption(const std::string& code);

  void Describe(FieldVisitor& v) override;
  void Operations(OperationVisitor& v) override {
    v.Operation("OpenShop", [this] { OpenShop(); });
    v.Operation("CloseShop", [this] { CloseShop(); });
  }

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace gb
