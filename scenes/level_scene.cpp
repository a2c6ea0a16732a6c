/*
 * Turns a map file into a playable level in two stages. PrepareLevelScene first reads the map and
 * tries its values on throwaway components, so a bad map is refused before anything is built; it
 * then returns a function that builds the scene when called. That function passes one LevelBuild
 * through the steps: sounds, maze, manager, canvas, players, exit. Earlier steps fill in what
 * later ones read, so their order matters. Bombs, blasts, rubble and power-ups are not placed here
 * but handed to the players' bomb controllers as prefabs.
 */
#include "scenes/level_scene.h"

#include <algorithm>
#include <memory>

#include "game/foundation/layers.h"
#include "game/foundation/sound_players.h"
#include "game/foundation/sprite_names.h"
#include "game/level/game_manager.h"
#include "game/player/animated_sprites.h"
#include "game/player/bomb_controller.h"
#include "game/player/explosions.h"
#include "game/player/movement_controller.h"
#include "game/player/pickups.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tiles/tilemap.h"
#include "scenes/back_key.h"
#include "scenes/ui_kit.h"

namespace gb {
namespace {

// Drawing order of the world, back to front.
constexpr int kFloorOrder = 0;
// Also the order of the exit: above the floor, yet below the blocks, so a block standing on the
// exit's cell covers it.
constexpr int kDecorationOrder = 1;
// Walls and blocks share this order. They cannot overlap, since BuildMaze puts no block on a wall
// cell.
constexpr int kWallOrder = 2;
constexpr int kEffectOrder = 3;
constexpr int kItemOrder = 4;
constexpr int kBombOrder = 6;
constexpr int kBlastOrder = 7;
constexpr int kPlayerOrder = 10;

// Indexed by season - 1, so a season must be 1, 2 or 3.
const Color kSeasonBackground[3] = {Color::FromBytes(24, 40, 30), Color::FromBytes(48, 36, 24), Color::FromBytes(22, 30, 48)};

// For example, season 2 and role "floor" give "season2/floor".
std::string SeasonSprite(int season, const std::string& role) { return "season" + std::to_string(season) + "/" + role; }

// A sprite renderer with a frame animation on a new child, shown or hidden.
AnimatedBomb* AddPiece(GameObject* parent, const std::string& name, const std::string& base, int frames, bool loop,
                       float secondsPerFrame, int sortingOrder, bool shown) {
  // The renderer and its animation are switched together, here and in AddFacing, so a hidden piece
  // neither draws nor starts out animating. Frames are named from 0: base "blast/end" with 5
  // frames uses "blast/end/0" to "blast/end/4", and frame 0 doubles as the idle sprite.
  GameObject* piece = Engine::Current().CreateObject(name, parent);
  auto* renderer = piece->AddComponent<SpriteRenderer>();
  renderer->sortingOrder = sortingOrder;
  renderer->SetEnabled(shown);
  auto* animation = piece->AddComponent<AnimatedBomb>();
  animation->idleSpriteBomb = Sprite::Named(base + "/0");
  for (int f = 0; f < frames; ++f) animation->animationSpritesBomb.push_back(Sprite::Named(base + "/" + std::to_string(f)));
  animation->loopBomb = loop;
  animation->idleBomb = false;
  animation->animationTimeBomb = secondsPerFrame;
  animation->SetEnabled(shown);
  return animation;
}

// ---- Templates -------------------------------------------------------------------------

struct Templates {
  // Each prefab holds a function that builds one object from nothing.
  Prefab bomb, explosion, destruction;
  std::vector<Prefab> powerUps;
};

Prefab PowerUpPrefab(ItemType type, const std::string& sprite) {
  // The type and name are captured by value because the function runs long after this call has
  // returned, when the caller's string may be gone.
  return Prefab("PowerUp " + sprite, [type, sprite] {
    GameObject* item = Engine::Current().CreateObject("PowerUp");
    item->layer = layers::kItem;
    auto* renderer = item->AddComponent<SpriteRenderer>();
    renderer->sprite = Sprite::Named("powerup/" + sprite);
    renderer->sortingOrder = kItemOrder;
    auto* box = item->AddComponent<BoxCollider2D>();
    box->size = {0.8f, 0.8f};
    // A trigger reports contact without blocking, so a player can walk onto the item.
    box->SetIsTrigger(true);
    item->AddComponent<ItemPickup>()->type = type;
    return item;
  });
}

// Only the rubble depends on the season; bombs, blasts and power-ups look the same in all of them.
// The power-ups must be made before the destruction prefab, whose lambda copies the list at the
// moment it is created: the other way round it would copy an empty one.
Templates MakeTemplates(int season) {
  Templates t;
  t.bomb = Prefab("Bomb", [] {
    GameObject* bomb = Engine::Current().CreateObject("Bomb");
    bomb->layer = layers::kBomb;
    // Its owner stands inside it and walks out; then it turns solid.
    auto* box = bomb->AddComponent<BoxCollider2D>();
    box->size = {0.9f, 0.9f};
    box->SetIsTrigger(true);
    auto* renderer = bomb->AddComponent<SpriteRenderer>();
    renderer->sortingOrder = kBombOrder;
    auto* ticking = bomb->AddComponent<AnimatedBomb>();
    ticking->idleSpriteBomb = Sprite::Named("bomb/0");
    for (int f = 0; f < 4; ++f) ticking->animationSpritesBomb.push_back(Sprite::Named("bomb/" + std::to_string(f)));
    ticking->idleBomb = false;
    ticking->animationTimeBomb = 0.25f;
    // Gives the renderer a picture from the start rather than relying on the animation's first
    // step.
    renderer->sprite = ticking->idleSpriteBomb;
    return bomb;
  });
  t.explosion = Prefab("Explosion", [] {
    GameObject* segment = Engine::Current().CreateObject("Explosion");
    segment->layer = layers::kExplosion;
    auto* box = segment->AddComponent<BoxCollider2D>();
    box->size = {0.8f, 0.8f};
    box->SetIsTrigger(true);
    auto* blast = segment->AddComponent<Explosions>();
    // All three looks start hidden, so a new segment shows nothing until one of them is enabled.
    // Five frames of 0.2 s make a blast of one second, played once.
    blast->start = AddPiece(segment, "Start", "blast/start", 5, false, 0.2f, kBlastOrder, false);
    blast->middle = AddPiece(segment, "Middle", "blast/middle", 5, false, 0.2f, kBlastOrder, false);
    blast->end = AddPiece(segment, "End", "blast/end", 5, false, 0.2f, kBlastOrder, false);
    return segment;
  });
  t.powerUps = {PowerUpPrefab(ItemType::ExtraBomb, "extra_bomb"), PowerUpPrefab(ItemType::BlastRadius, "blast_radius"),
                PowerUpPrefab(ItemType::SpeedIncrease, "speed")};
  // The items are the prefabs themselves, carried along so that the rubble can spawn one. Its four
  // frames of 0.25 s last one second and do not loop.
  t.destruction = Prefab("Destruction", [season, items = t.powerUps] {
    GameObject* effect = Engine::Current().CreateObject("Destruction");
    effect->layer = layers::kEffect;
    auto* renderer = effect->AddComponent<SpriteRenderer>();
    renderer->sortingOrder = kEffectOrder;
    auto* crumble = effect->AddComponent<AnimatedBomb>();
    const std::string base = SeasonSprite(season, "break");
    crumble->idleSpriteBomb = Sprite::Named(base + "/0");
    for (int f = 0; f < 4; ++f) crumble->animationSpritesBomb.push_back(Sprite::Named(base + "/" + std::to_string(f)));
    crumble->loopBomb = false;
    crumble->idleBomb = false;
    crumble->animationTimeBomb = 0.25f;
    renderer->sprite = crumble->idleSpriteBomb;
    auto* destructible = effect->AddComponent<Destructible>();
    // A chance of 0.3 means that about three broken blocks in ten leave an item.
    destructible->itemSpawnChance = 0.3f;
    destructible->spawnableItems = items;
    return effect;
  });
  return t;
}

// ---- Properties --------------------------------------------------------------------------

// Sets every property of an object on the first of targets that has a field
// of that name; the others are refused. skip names properties handled apart.
bool ApplyProperties(const std::vector<MapProperty>& properties, const std::vector<Component*>& targets,
                     const std::string& where, std::initializer_list<std::string_view> skip, std::string& error) {
  // Stops at the first failure and leaves the properties before it already applied, so a false
  // result means the targets are partly changed. On success error is left untouched.
  for (const MapProperty& p : properties) {
    if (std::find(skip.begin(), skip.end(), p.name) != skip.end()) continue;
    bool found = false;
    for (Component* target : targets) {
      // A new setter for each target keeps the found flag and error of one from leaking into the
      // next. Describe shows the component's fields to the setter, which takes the one whose name
      // matches.
      JsonFieldSetter setter(p.name, p.value);
      target->Describe(setter);
      if (!setter.found) continue;
      found = true;
      // The field exists but refused the value. This ends the search: a later target with a field
      // of the same name is not tried.
      if (!setter.error.empty()) {
        error = where + ": " + p.name + ": " + setter.error;
        return false;
      }
      // The first match wins, so the order of targets decides. With a movement and a bomb
      // controller passed in that order, a name they both had would be set on the movement
      // controller only.
      break;
    }
    if (!found) {
      error = where + ": no field is named \"" + p.name + "\"";
      return false;
    }
  }
  return true;
}

// The property a player object carries for the builder, not for a component.
bool ApplyPlayerProperties(const MapObject& o, const std::vector<Component*>& targets, const std::string& where,
                           std::string& error) {
  // Both the check and the real build come through here, with the same skipped name, so what
  // passes one passes the other. Without the skip, "player" would be refused as an unknown field.
  return ApplyProperties(o.properties, targets, where, {"player"}, error);
}

}  // namespace

// Runs the same property code as the build, but on objects that are thrown away. This is why the
// build can ignore the error strings it gets back.
bool CheckLevelValues(const LevelMap& map, std::string& error) {
  // Stand-in components, outside any scene, take the values the map sets.
  GameManager manager;
  if (!ApplyProperties(map.properties, {&manager}, map.file + ": map property", {}, error)) return false;
  for (const MapObject& o : map.objects) {
    if (o.kind != "player") continue;
    // Made anew for each player, so that one player's values are not there when the next is tried.
    MovementController movement;
    BombController bombs;
    if (!ApplyPlayerProperties(o, {&movement, &bombs}, map.file + ": " + o.Where(), error)) return false;
  }
  return true;
}

namespace {

struct LevelBuild {
  // A reference, not a copy: the map must outlive the build. The scene function's shared pointer
  // sees to that.
  const LevelMap& map;
  Templates templates;
  // These three start empty and are filled along the way: blocks by BuildMaze, blastSounds by
  // BuildSounds and canvas by the scene function. BuildPlayer reads them all, so it must come
  // after.
  Tilemap* blocks = nullptr;
  std::vector<Ref<AudioSource>> blastSounds;
  GameObject* canvas = nullptr;
};

// Returns the object, not the source, so that the caller can add the component that governs the
// sound to the same object.
GameObject* SoundPlayerObject(GameObject* parent, const std::string& name, const std::string& clip) {
  GameObject* object = Engine::Current().CreateObject(name, parent);
  AudioSource* source = object->AddComponent<AudioSource>();
  source->clip = AudioClip::Named(clip);
  return object;
}

void BuildSounds(LevelBuild& build) {
  GameObject* sounds = Engine::Current().CreateObject("Sounds");
  GameObject* music = SoundPlayerObject(sounds, "LevelMusic", "music_level");
  // Only the music loops and is set to start by itself; the other sounds keep the defaults of
  // their source.
  music->GetComponent<AudioSource>()->loop = true;
  music->GetComponent<AudioSource>()->playOnAwake = true;
  // Full volume until a saved volume says otherwise; the music plays at half of it.
  music->AddComponent<HistoryFonSound>()->valueVol = 1.0f;
  SoundPlayerObject(sounds, "Death", "death")->AddComponent<SoundSteps>();
  SoundPlayerObject(sounds, "BombPlaced", "bomb_placed")->AddComponent<SoundBylk>();
  SoundPlayerObject(sounds, "PowerUp", "powerup")->AddComponent<SoundBonys>();
  SoundPlayerObject(sounds, "LevelLost", "level_lost")->AddComponent<SoundLose>();
  SoundPlayerObject(sounds, "LevelWon", "level_won")->AddComponent<SounFinal>();
  SoundPlayerObject(sounds, "Panel", "panel_swish")->AddComponent<VguhSound>();
  SoundPlayerObject(sounds, "SceneChange", "scene_change")->AddComponent<SoundVziks>();
  for (int i = 1; i <= 3; ++i) {
    GameObject* blast = SoundPlayerObject(sounds, "Blast" + std::to_string(i), "blast" + std::to_string(i));
    // Collected here for the bomb controllers, which receive the whole list in BuildPlayer.
    build.blastSounds.emplace_back(blast->GetComponent<AudioSource>());
  }
}

void BuildMaze(LevelBuild& build) {
  Engine& engine = Engine::Current();
  const LevelMap& map = build.map;
  const int season = map.season;

  GameObject* camera = engine.CreateObject("Camera");
  Camera2D* view = camera->AddComponent<Camera2D>();
  view->FitGrid(map.width, map.height, kScreenRect);
  view->background = kSeasonBackground[season - 1];

  // Makes a tilemap with its renderer and returns both, because the caller sets tiles on the one
  // and pictures on the other.
  auto grid = [&](const std::string& name, int layer, int order) {
    GameObject* object = engine.CreateObject(name);
    object->layer = layer;
    Tilemap* tiles = object->AddComponent<Tilemap>();
    TilemapRenderer* art = object->AddComponent<TilemapRenderer>();
    art->sortingOrder = order;
    return std::pair{tiles, art};
  };

  // The floor under everything that is not a wall, in a gentle checker; a
  // map's own decoration layers are drawn over it as they are.
  auto [floor, floorArt] = grid("Floor", layers::kDefault, kFloorOrder);
  // A tile's number is its index in this list. Number 0 means no tile, so an empty sprite holds
  // that place and the real ones start at 1.
  floorArt->tileSprites = {Sprite(), Sprite::Named(SeasonSprite(season, "floor")), Sprite::Named(SeasonSprite(season, "floor2"))};
  auto [walls, wallArt] = grid("Walls", layers::kWall, kWallOrder);
  wallArt->tileSprites = {Sprite(), Sprite::Named(SeasonSprite(season, "wall"))};
  auto [blocks, blockArt] = grid("Blocks", layers::kBlock, kWallOrder);
  blockArt->tileSprites = {Sprite(), Sprite::Named(SeasonSprite(season, "block"))};
  for (int row = 0; row < map.height; ++row) {
    for (int column = 0; column < map.width; ++column) {
      const Vector2Int cell = map.CellOf(column, row);
      if (map.Wall(column, row)) {
        walls->SetTile(cell, 1);
        // A wall cell gets neither floor nor block, even if the map marks a block there.
        continue;
      }
      // Neighbouring cells differ by one in x + y, which gives the checker. It holds for negative
      // cells too: a sum of -3 leaves a remainder of -1, which is not 0, so the cell gets tile 2
      // like any odd sum.
      floor->SetTile(cell, (cell.x + cell.y) % 2 == 0 ? 1 : 2);
      // The floor was laid under the block as well, so it is there to be seen once the block is
      // gone.
      if (map.Block(column, row)) blocks->SetTile(cell, 1);
    }
  }
  walls->gameObject().AddComponent<TilemapCollider2D>();
  blocks->gameObject().AddComponent<TilemapCollider2D>();
  build.blocks = blocks;

  for (const DecorationLayer& layer : map.decorations) {
    auto [tiles, art] = grid("Decoration " + layer.name, layers::kDefault, kDecorationOrder);
    // The different roles of this layer in order of first use. A role's place here plus one is its
    // tile number: for cells "floor", "", "exit/0", "floor" the tiles are 1, none, 2, 1.
    std::vector<std::string> roles;
    for (size_t i = 0; i < layer.sprites.size(); ++i) {
      const std::string& role = layer.sprites[i];
      if (role.empty()) continue;
      auto at = std::find(roles.begin(), roles.end(), role);
      if (at == roles.end()) at = roles.insert(roles.end(), role);
      // Sprites are stored row by row: in a map 15 wide, index 17 is row 1, column 2.
      const int row = static_cast<int>(i) / map.width, column = static_cast<int>(i) % map.width;
      tiles->SetTile(map.CellOf(column, row), static_cast<int>(at - roles.begin()) + 1);
    }
    // Fills place 0 so that the roles appended below line up with the tile numbers set above.
    art->tileSprites.push_back(Sprite());
    for (const std::string& role : roles) {
      // A role names a season's sprite ("floor") or any sprite ("exit/0").
      const std::string seasonal = SeasonSprite(season, role);
      // The season's own sprite wins; the bare name is used only if the library has none for the
      // season.
      art->tileSprites.push_back(SpriteLibrary::Find(seasonal) ? Sprite::Named(seasonal) : Sprite::Named(role));
    }
  }
}

AnimatedSpriteRenderer* AddFacing(GameObject* player, const std::string& name, int number, const std::string& facing,
                                  bool shown) {
  GameObject* child = Engine::Current().CreateObject(name, player);
  auto* renderer = child->AddComponent<SpriteRenderer>();
  renderer->sortingOrder = kPlayerOrder;
  renderer->SetEnabled(shown);
  auto* animation = child->AddComponent<AnimatedSpriteRenderer>();
  // Loads the pictures of every character set, not just the one in use, so the look can change
  // without rebuilding the player. Sets count from 1, their array from 0.
  for (int set = 1; set <= AnimatedSpriteRenderer::kSets; ++set) {
    const std::string base = CharacterBase(set);
    SpriteSet& sprites = animation->sets[static_cast<size_t>(set - 1)];
    if (facing == "death") {
      // Death has no idle picture of its own, so its first frame serves. It has six frames,
      // against four for walking.
      sprites.idle = Sprite::Named(SpriteIn(base, facing, 0));
      for (int f = 0; f < 6; ++f) sprites.animation.push_back(Sprite::Named(SpriteIn(base, facing, f)));
    } else {
      sprites.idle = Sprite::Named(SpriteIn(base, facing, "idle"));
      for (int f = 0; f < 4; ++f) sprites.animation.push_back(Sprite::Named(SpriteIn(base, facing, f)));
    }
  }
  animation->player1 = number;
  animation->animationTime = facing == "death" ? 0.25f : 0.15f;
  if (facing == "death") {
    animation->loop = false;  // five steps of 0.25 s: the last frame shows as the player leaves
    animation->idle = false;
  }
  animation->SetEnabled(shown);
  return animation;
}

// The zone of a player's joystick and the place of its bomb button.
struct Controls {
  Rect zone;
  // Where the stick sits while untouched. Y grows downwards here, so 0.75 is in the lower part.
  Vector2 restAnchor;
  Vector2 bombAnchor;
  Vector2 bombOffset;
};

Controls ControlsFor(int index, int players) {
  constexpr float kW = kScreenRect.w, kH = kScreenRect.h;
  if (players == 1) return {{0, 0, kW * 0.62f, kH}, {0.22f, 0.75f}, {1, 1}, {-40, -40}};
  const float w = kW / static_cast<float>(players);
  // Only the zone is final here: each branch below sets both anchors and the offset again.
  Controls c{{w * static_cast<float>(index), 0, w, kH}, {0.5f, 0.75f}, {0, 1}, {0, -40}};
  // Bomb buttons sit at the outer bottom corners, the middle ones at the bottom.
  if (index == 0) {
    c.bombAnchor = {0, 1};
    c.bombOffset = {40, -40};
    // The stick rests to the side away from the bomb button, which is in the left corner here and
    // in the right one for the last player, hence 0.62 and 0.38.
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

// Players above number 3 have no key by default.
KeyCode BombKeyOf(int number) {
  switch (number) {
    case 1: return KeyCode::Space;
    case 2: return KeyCode::Return;
    case 3: return KeyCode::U;
    default: return KeyCode::None;
  }
}

// Number is who the player is, index where its controls go. With players 1 and 3 only, player 3
// has index 1: it gets the right half of the screen, but keeps the name "Player3" and the key U.
GameObject* BuildPlayer(LevelBuild& build, const MapObject& o, int index, int players) {
  Engine& engine = Engine::Current();
  // The object must carry a "player" property holding a whole number; it is read without a test.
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
  // Only the down facing starts shown, so a new player faces the viewer.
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
  // Applied after the defaults above, so that a value from the map replaces them rather than being
  // overwritten.
  ApplyPlayerProperties(o, {movement, bombs}, o.Where(), error);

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
  // The button belongs to the canvas and the controller to the player, so one can go before the
  // other. The listener therefore keeps a Ref and tests it at each press.
  const Ref<BombController> owner(bombs);
  button->AddListener([owner] {
    if (BombController* b = owner.get()) b->ButtonMobile();
  });
  ButtonShortcut* pad = bombButton->AddComponent<ButtonShortcut>();
  pad->player = number;
  return player;
}

}  // namespace

// On failure returns nothing and leaves the reason in error. On success nothing has been created
// yet: the engine is first touched when the returned function runs.
std::optional<SceneBuild> PrepareLevelScene(const std::string& mapPath, std::string& error) {
  std::optional<LevelMap> read = ReadLevelMap(mapPath, error);
  if (!read || !CheckLevelValues(*read, error)) return std::nullopt;
  // Shared with the returned function, which runs after this call has ended. A plain local map
  // would be gone by then, and LevelBuild's reference to it would dangle.
  auto map = std::make_shared<LevelMap>(std::move(*read));
  return SceneBuild([map] {
    Engine& engine = Engine::Current();
    LevelBuild build{*map, MakeTemplates(map->season)};
    BuildSounds(build);
    BuildMaze(build);

    engine.CreateObject("Back")->AddComponent<BackKey>();
    GameObject* managerObject = engine.CreateObject("GameManager");
    GameManager* manager = managerObject->AddComponent<GameManager>();
    std::string unused;
    // Cannot fail for a map that got this far, as CheckLevelValues has already put the same
    // properties on a GameManager.
    ApplyProperties(map->properties, {manager}, "map", {}, unused);

    build.canvas = ui::MakeCanvas("Canvas");
    std::vector<const MapObject*> players;
    for (const MapObject& o : map->objects) {
      if (o.kind == "player") players.push_back(&o);
    }
    // Sorted by player number, so screen places and the manager's list do not depend on the order
    // of objects in the map.
    std::sort(players.begin(), players.end(), [](const MapObject* a, const MapObject* b) {
      return a->Property("player")->value.get<int>() < b->Property("player")->value.get<int>();
    });
    for (size_t i = 0; i < players.size(); ++i) {
      manager->player.emplace_back(BuildPlayer(build, *players[i], static_cast<int>(i), static_cast<int>(players.size())));
    }

    for (const MapObject& o : map->objects) {
      if (o.kind != "exit") continue;
      // The exit waits hidden until the level opens it.
      GameObject* exit = engine.CreateObject("Exit");
      exit->layer = layers::kExit;
      exit->transform.SetPosition({static_cast<float>(o.cell.x), static_cast<float>(o.cell.y)});
      auto* box = exit->AddComponent<BoxCollider2D>();
      box->size = {0.6f, 0.6f};
      box->SetIsTrigger(true);
      auto* art = exit->AddComponent<SpriteRenderer>();
      art->sortingOrder = kDecorationOrder;
      auto* swirl = exit->AddComponent<AnimatedBomb>();
      for (int f = 0; f < 4; ++f) swirl->animationSpritesBomb.push_back(Sprite::Named("exit/" + std::to_string(f)));
      swirl->idleBomb = false;
      art->sprite = swirl->animationSpritesBomb.front();
      exit->SetActive(false);
      // The manager is handed the hidden object directly, so it need not search the scene for it
      // when the time comes to show it.
      manager->exit = exit;
    }
  });
}

}  // namespace gb
