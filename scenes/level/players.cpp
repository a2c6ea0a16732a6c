// The players of a level: their bodies, facing animations and bombs, and
// each one's joystick zone and bomb button on the canvas.

#include <algorithm>

#include "game/foundation/layers.h"
#include "game/foundation/sprite_names.h"
#include "game/level/game_manager.h"
#include "game/player/bomb_controller.h"
#include "game/player/movement_controller.h"
#include "game/player/player_inputs.h"
#include "game/player/player_keys.h"
#include "platform/physics/physics_world.h"
#include "platform/render/sprite_renderer.h"
#include "scenes/common.h"
#include "scenes/level/build_context.h"

namespace gb::level {
namespace {

constexpr int kDeathFrames = 6;

AnimatedSpriteRenderer* AddFacing(GameObject* player, const std::string& name, int number, const std::string& facing,
                                  bool shown, SpriteRenderer* shownSprite) {
  GameObject* child = Engine::Current().CreateObject(name, player);
  auto* renderer = child->AddComponent<SpriteRenderer>();
  renderer->sortingOrder = kPlayerOrder;
  renderer->SetEnabled(shown);
  auto* animation = child->AddComponent<AnimatedSpriteRenderer>();
  for (int set = 1; set <= AnimatedSpriteRenderer::kSets; ++set) {
    const std::string base = CharacterBase(set);
    SpriteSet& sprites = animation->sets[static_cast<size_t>(set - 1)];
    if (facing == "death") {
      sprites.idle = Sprite::Named(SpriteIn(base, facing, 0));
      for (int f = 0; f < kDeathFrames; ++f) sprites.animation.push_back(Sprite::Named(SpriteIn(base, facing, f)));
    } else {
      sprites.idle = Sprite::Named(SpriteIn(base, facing, "idle"));
      for (int f = 0; f < 4; ++f) sprites.animation.push_back(Sprite::Named(SpriteIn(base, facing, f)));
    }
  }
  animation->player1 = number;
  animation->mirror = shownSprite;
  // Without a saved choice each player has a look of its own: skin 1 for
  // player 1, 2 for player 2, and so on.
  animation->keyPers = number;
  animation->animationTime = 0.15f;
  if (facing == "death") {
    // The six frames fit the death: the last one shows before the player leaves.
    animation->animationTime = MovementController::kDeathSeconds / static_cast<float>(kDeathFrames);
    animation->loop = false;
    animation->idle = false;
  }
  animation->SetEnabled(shown);
  return animation;
}

// The player's stick zone and bomb button, copies of the screen's templates
// placed for the player: under everything else on the canvas, in the
// players' order.
void BuildControls(LevelBuild& build, int number, int index, int players, MovementController* movement,
                   BombController* bombs) {
  const ControlPlace place = ControlPlaceFor(index, players);
  const std::string n = std::to_string(number);
  GameObject* zone = screens::BuildFromTemplate(*build.screen, "Joystick", build.canvas, "Joystick" + n, build.variant);
  GameObject* bombButton = screens::BuildFromTemplate(*build.screen, "BombButton", build.canvas, "Bomb" + n, build.variant);
  if (!zone || !bombButton) return;
  zone->SetSiblingIndex(static_cast<size_t>(2 * index));
  bombButton->SetSiblingIndex(static_cast<size_t>(2 * index + 1));
  auto* zoneRect = zone->GetComponent<RectTransform>();
  zoneRect->anchorMin = place.zoneMin;
  zoneRect->anchorMax = place.zoneMax;
  Joystick* stick = zone->GetComponent<Joystick>();
  stick->player = number;
  stick->restAnchor = place.stickAnchor;
  stick->restOffset = place.stickOffset;
  movement->joystick = stick;

  auto* bombRect = bombButton->GetComponent<RectTransform>();
  bombRect->Pin(place.bombAnchor, place.bombOffset, bombRect->sizeDelta);
  Button* button = bombButton->GetComponent<Button>();
  bombs->button = button;
  const Ref<BombController> owner(bombs);
  button->AddListener([owner] {
    if (BombController* b = owner.get()) b->Press();
  });
  bombButton->GetComponent<ButtonShortcut>()->player = number;
}

GameObject* BuildPlayer(LevelBuild& build, const MapObject& o, int index, int players) {
  Engine& engine = Engine::Current();
  const int number = o.player;
  GameObject* player = engine.CreateObject("Player" + std::to_string(number));
  player->tag = "Player";
  player->layer = layers::kPlayer;
  player->transform.SetPosition({static_cast<float>(o.cell.x), static_cast<float>(o.cell.y)});
  player->AddComponent<Rigidbody2D>();
  // A little under half a cell: a player slightly off a lane slides round a
  // corner instead of catching on it.
  player->AddComponent<CircleCollider2D>()->radius = 0.44f;
  MovementController* movement = player->AddComponent<MovementController>();
  BombController* bombs = player->AddComponent<BombController>();
  // What the player shows now, whichever facing is on: not drawn, read by badges.
  auto* shown = player->AddComponent<SpriteRenderer>();
  shown->SetEnabled(false);
  movement->spriteRendererUp = AddFacing(player, "Up", number, "up", false, shown);
  movement->spriteRendererDown = AddFacing(player, "Down", number, "down", true, shown);
  movement->spriteRendererLeft = AddFacing(player, "Left", number, "left", false, shown);
  movement->spriteRendererRight = AddFacing(player, "Right", number, "right", false, shown);
  movement->spriteRendererDeath = AddFacing(player, "Death", number, "death", false, shown);

  if (build.map.match) {
    // A ring of the player's colour at its feet: rivals in the same clothes
    // stay apart.
    GameObject* ring = engine.CreateObject("Ring", player);
    ring->transform.SetLocalPosition({0.0f, -0.22f, 0.0f});
    auto* marker = ring->AddComponent<SpriteRenderer>();
    marker->sprite = Sprite::Named("player/ring");
    marker->color = screens::kPlayerColors[(number - 1) % 4];
    marker->sortingOrder = kPlayerOrder - 1;
    // And the player's number on a tag of that colour by the head, so the
    // rings are told apart by more than their hue.
    GameObject* tag = engine.CreateObject("Tag", ring);
    tag->transform.SetLocalPosition({0.42f, 0.78f, 0.0f});
    auto* label = tag->AddComponent<SpriteRenderer>();
    label->sprite = Sprite::Named("player/tag/" + std::to_string(number));
    label->color = marker->color;
    label->sortingOrder = kPlayerOrder + 1;
  }

  ArmBombs(build, *bombs);
  bombs->inputKey = BombKeyOf(number);

  std::string error;  // checked when the map was read
  ApplyProperties(o.properties, {movement, bombs}, o.Where(), {"player"}, error);

  BuildControls(build, number, index, players, movement, bombs);
  return player;
}

}  // namespace

ControlPlace ControlPlaceFor(int index, int players) {
  const float half = kGutter * 0.5f;
  if (players <= 1) {
    // One player: the stick under the left thumb, the bomb under the right.
    return {{0, 0}, {0.5f, 1}, {0, 0.72f}, {half, 0}, {1, 1}, {-half, -110}};
  }
  switch (index) {
    case 0: return {{0, 0}, {1.0f / 3, 1}, {0, 0.78f}, {half, 0}, {0, 0}, {half, 300}};
    case 1: return {{2.0f / 3, 0}, {1, 1}, {1, 0.78f}, {-half, 0}, {1, 0}, {-half, 300}};
    case 2: return {{1.0f / 3, 0.5f}, {2.0f / 3, 1}, {0.5f, 1}, {-100, -kStrip * 0.5f}, {0.5f, 1}, {60, -kStrip * 0.5f}};
    default: return {{1.0f / 3, 0}, {2.0f / 3, 0.5f}, {0.5f, 0}, {-100, kStrip * 0.5f}, {0.5f, 0}, {100, kStrip * 0.5f}};
  }
}

Insets MazeInsets(int players) {
  return {kGutter, players >= 4 ? kStrip : players == 2 ? kBar : 0.0f, kGutter, players >= 3 ? kStrip : 0.0f};
}

void BuildPlayers(LevelBuild& build) {
  std::vector<const MapObject*> players;
  for (const MapObject& o : build.map.objects) {
    if (o.kind == "player") players.push_back(&o);
  }
  std::sort(players.begin(), players.end(), [](const MapObject* a, const MapObject* b) {
    return a->player < b->player;
  });
  // The players' commands come before any player moves.
  auto* inputs = Engine::Current().CreateObject("PlayerInputs")->AddComponent<PlayerInputs>();
  for (size_t i = 0; i < players.size(); ++i) {
    GameObject* player = BuildPlayer(build, *players[i], static_cast<int>(i), static_cast<int>(players.size()));
    build.manager->player.emplace_back(player);
    inputs->players.emplace_back(player);
    inputs->numbers.push_back(players[i]->player);
  }
}

void ArmBombs(LevelBuild& build, BombController& bombs) {
  bombs.bombPrefab = build.templates.bomb;
  bombs.explosionPrefab = build.templates.explosion;
  bombs.destructiblePrefab = build.templates.destruction;
  bombs.destructibleTiles = build.blocks;
  bombs.explosionLayerMask = LayerMask::Of({layers::kWall, layers::kBlock});
  bombs.fireMas = build.blastSounds;
}

}  // namespace gb::level
