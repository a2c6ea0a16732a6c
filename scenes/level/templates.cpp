// The templates of a level: bombs, blast segments, destruction effects and
// power-ups, in the look of the level's season.

#include <algorithm>

#include "game/foundation/layers.h"
#include "game/player/bomb_controller.h"
#include "game/player/explosions.h"
#include "game/player/pickups.h"
#include "platform/physics/physics_world.h"
#include "scenes/level/animated_sprite.h"
#include "scenes/level/build_context.h"

namespace gb::level {
namespace {

Prefab PowerUpPrefab(ItemType type, const std::string& sprite) {
  return Prefab("PowerUp " + sprite, [type, sprite] {
    GameObject* item = Engine::Current().CreateObject("PowerUp");
    item->layer = layers::kItem;
    // It floats and glows over its cell.
    AddAnimatedSprite(item, {.base = "powerup/" + sprite, .frames = 4, .secondsPerFrame = 0.2f, .sortingOrder = kItemOrder});
    auto* box = item->AddComponent<BoxCollider2D>();
    box->size = {0.8f, 0.8f};
    box->SetIsTrigger(true);
    item->AddComponent<ItemPickup>()->type = type;
    return item;
  });
}

// One of a blast segment's three looks, on a child of its own.
Ref<AnimatedBomb> BlastPiece(GameObject* segment, const std::string& name, const std::string& look) {
  GameObject* piece = Engine::Current().CreateObject(name, segment);
  return AddAnimatedSprite(piece, {.base = "blast/" + look, .frames = 5, .secondsPerFrame = 0.2f, .loop = false,
                                   .sortingOrder = kBlastOrder, .shown = false});
}

}  // namespace

Templates MakeTemplates(const LevelMap& map) {
  const int season = map.season;
  // The map's own rubble values, on a stand-in (checked when it was read).
  Destructible values;
  values.itemSpawnChance = 0.3f;  // unless the map says otherwise
  std::vector<MapProperty> rubble;
  for (const MapProperty& p : map.properties) {
    if (std::find(kRubbleProperties.begin(), kRubbleProperties.end(), p.name) != kRubbleProperties.end()) rubble.push_back(p);
  }
  std::string unused;
  ApplyProperties(rubble, {&values}, "map", {}, unused);
  Templates t;
  t.bomb = Prefab("Bomb", [] {
    GameObject* bomb = Engine::Current().CreateObject("Bomb");
    bomb->layer = layers::kBomb;
    // Its owner stands inside it and walks out; then it turns solid.
    auto* box = bomb->AddComponent<BoxCollider2D>();
    box->size = {0.9f, 0.9f};
    box->SetIsTrigger(true);
    AddAnimatedSprite(bomb, {.base = "bomb", .frames = 4, .secondsPerFrame = 0.25f, .sortingOrder = kBombOrder});
    bomb->AddComponent<BombOwner>();
    return bomb;
  });
  t.explosion = Prefab("Explosion", [] {
    GameObject* segment = Engine::Current().CreateObject("Explosion");
    segment->layer = layers::kExplosion;
    auto* box = segment->AddComponent<BoxCollider2D>();
    box->size = {0.8f, 0.8f};
    box->SetIsTrigger(true);
    auto* blast = segment->AddComponent<Explosions>();
    blast->start = BlastPiece(segment, "Start", "start");
    blast->middle = BlastPiece(segment, "Middle", "middle");
    blast->end = BlastPiece(segment, "End", "end");
    return segment;
  });
  t.powerUps = {PowerUpPrefab(ItemType::ExtraBomb, "extra_bomb"), PowerUpPrefab(ItemType::BlastRadius, "blast_radius"),
                PowerUpPrefab(ItemType::SpeedIncrease, "speed")};
  t.destruction = Prefab("Destruction", [season, items = t.powerUps, time = values.destructionTime,
                                         chance = values.itemSpawnChance] {
    GameObject* effect = Engine::Current().CreateObject("Destruction");
    effect->layer = layers::kEffect;
    AddAnimatedSprite(effect, {.base = SeasonSprite(season, "break"), .frames = 4, .secondsPerFrame = 0.25f,
                               .loop = false, .sortingOrder = kEffectOrder});
    auto* destructible = effect->AddComponent<Destructible>();
    destructible->destructionTime = time;
    destructible->itemSpawnChance = chance;
    destructible->spawnableItems = items;
    destructible->chip = Sprite::Named(SeasonSprite(season, "chip"));
    return effect;
  });
  return t;
}

}  // namespace gb::level
