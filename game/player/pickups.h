#pragma once
// Destructible blocks and power-ups. A blast that hits a block leaves a short
// destruction effect; when the effect ends it may leave a power-up, which the
// first player to walk over it takes.

#include <vector>

#include "platform/core/engine.h"
#include "platform/render/sprite.h"

namespace gb {

class Destructible : public Component {
  GB_COMPONENT(Destructible)

  float destructionTime = 1.0f;  // seconds the effect lasts
  float itemSpawnChance = 0.2f;  // 0 .. 1
  std::vector<Prefab> spawnableItems;
  Sprite chip;  // the look of the chips the broken block throws

  void Describe(FieldVisitor& v) override;

 protected:
  void Start() override;
  void OnDestroy() override;
};

enum class ItemType { ExtraBomb = 0, BlastRadius = 1, SpeedIncrease = 2 };

template <>
struct FieldCodec<ItemType> : EnumCodec<ItemType> {
  static constexpr const char* kWhat = "an item type";
  static constexpr EnumName kNames[] = {{static_cast<int>(ItemType::ExtraBomb), "ExtraBomb"},
                                        {static_cast<int>(ItemType::BlastRadius), "BlastRadius"},
                                        {static_cast<int>(ItemType::SpeedIncrease), "SpeedIncrease"}};
};

class ItemPickup : public Component {
  GB_COMPONENT(ItemPickup)

  ItemType type = ItemType::ExtraBomb;

  void Describe(FieldVisitor& v) override { v.Field("type", type); }

 protected:
  void OnTriggerEnter2D(const Contact2D& other) override;

 private:
  void OnItemPickup(GameObject& player);
};

}  // namespace gb
