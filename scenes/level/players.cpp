// The players of a level: their bodies, facing animations and bombs, and
// each one's joystick zone and bomb button on the canvas.

#include <algorithm>

#include "game/foundation/layers.h"
#include "game/foundation/sprite_names.h"
#include "game/level/game_manager.h"
#include "game/player/bomb_controller.h"
#include "game/player/movement_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/render/sprite_renderer.h"
#include "scenes/level/build_context.h"
#include "scenes/ui_kit.h"

namespace gb::level {
namespace {

constexpr int kDeathFrames = 6;

AnimatedSpriteRenderer* AddFacing(GameObject* player, const std::string& name, int number, const std::string& facing,
                                  bool shown) {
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

// The zone of a player's joystick and the place of its bomb button.
struct Controls {
  Rect zone;
  Vector2 restAnchor;
  Vector2 bombAnchor;
  Vector2 bombOffset;
};

Controls ControlsFor(int index, int players) {
  constexpr float kW = kScreenRect.w, kH = kScreenRect.h;
  if (players == 1) return {{0, 0, kW * 0.62f, kH}, {0.22f, 0.75f}, {1, 1}, {-40, -40}};
  const float w = kW / static_cast<float>(players);
  Controls c{{w * static_cast<float>(index), 0, w, kH}, {0.5f, 0.75f}, {0, 1}, {0, -40}};
  // Bomb buttons sit at the outer bottom corners, the middle ones at the bottom.
  if (index == 0) {
    c.bombAnchor = {0, 1};
    c.bombOffset = {40, -40};
    c.restAnchor = {0.62f, 0.72f};
  } else if (index == players - 1) {
    c.bombAnchor = {1, 1};
    c.bombOffset = {-40, -40};
    c.restAnchor = {0.38f, 0.72f};
  } else {
    c.bombAnchor = {(static_cast<float>(index) + 0.5f) / static_cast<float>(players), 1};
    c.bombOffset = {0, -40};
    c.restAnchor = {0.5f, 0.55f};
  }
  return c;
}

KeyCode BombKeyOf(int number) {
  switch (number) {
    case 1: return KeyCode::Space;
    case 2: return KeyCode::Return;
    case 3: return KeyCode::U;
    default: return KeyCode::None;
  }
}

void BuildControls(LevelBuild& build, int number, int index, int players, MovementController* movement,
                   BombController* bombs) {
  const Controls controls = ControlsFor(index, players);
  GameObject* zone = ui::MakePinned(build.canvas, "Joystick" + std::to_string(number), {0, 0},
                                    {controls.zone.x, controls.zone.y}, {controls.zone.w, controls.zone.h}, {0, 0});
  Joystick* stick = ui::MakeJoystick(zone, number);
  stick->restAnchor = controls.restAnchor;
  movement->joystick = stick;

  GameObject* bombButton = ui::MakePinned(build.canvas, "Bomb" + std::to_string(number), controls.bombAnchor,
                                          controls.bombOffset, {132, 132},
                                          {controls.bombAnchor.x, controls.bombAnchor.y});
  ui::MakeImage(bombButton, "ui/bomb_button");
  Button* button = bombButton->AddComponent<Button>();
  button->pressedColor = {0.8f, 0.8f, 0.8f, 1.0f};
  const Ref<BombController> owner(bombs);
  button->AddListener([owner] {
    if (BombController* b = owner.get()) b->ButtonMobile();
  });
  ButtonShortcut* pad = bombButton->AddComponent<ButtonShortcut>();
  pad->player = number;
}

GameObject* BuildPlayer(LevelBuild& build, const MapObject& o, int index, int players) {
  Engine& engine = Engine::Current();
  const int number = o.Property("player")->value.get<int>();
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
  movement->spriteRendererUp = AddFacing(player, "Up", number, "up", false);
  movement->spriteRendererDown = AddFacing(player, "Down", number, "down", true);
  movement->spriteRendererLeft = AddFacing(player, "Left", number, "left", false);
  movement->spriteRendererRight = AddFacing(player, "Right", number, "right", false);
  movement->spriteRendererDeath = AddFacing(player, "Death", number, "death", false);

  bombs->bombPrefab = build.templates.bomb;
  bombs->explosionPrefab = build.templates.explosion;
  bombs->destructiblePrefab = build.templates.destruction;
  bombs->destructibleTiles = build.blocks;
  bombs->explosionLayerMask = LayerMask::Of({layers::kWall, layers::kBlock});
  bombs->fireMas = build.blastSounds;
  bombs->inputKey = BombKeyOf(number);

  std::string error;  // checked when the map was read
  ApplyProperties(o.properties, {movement, bombs}, o.Where(), {"player"}, error);

  BuildControls(build, number, index, players, movement, bombs);
  return player;
}

}  // namespace

void BuildPlayers(LevelBuild& build) {
  std::vector<const MapObject*> players;
  for (const MapObject& o : build.map.objects) {
    if (o.kind == "player") players.push_back(&o);
  }
  std::sort(players.begin(), players.end(), [](const MapObject* a, const MapObject* b) {
    return a->Property("player")->value.get<int>() < b->Property("player")->value.get<int>();
  });
  for (size_t i = 0; i < players.size(); ++i) {
    build.manager->player.emplace_back(
        BuildPlayer(build, *players[i], static_cast<int>(i), static_cast<int>(players.size())));
  }
}

}  // namespace gb::level
