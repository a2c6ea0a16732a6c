// The maze of a level: the camera fitted to it, the floor, the walls, the
// blocks, the map's decoration layers, and the exit.

#include <algorithm>

#include "game/foundation/layers.h"
#include "game/level/game_manager.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tiles/tilemap.h"
#include "scenes/level/animated_sprite.h"
#include "scenes/level/build_context.h"

namespace gb::level {
namespace {

// Indexed by season - 1, which stays in range because the reader accepts only seasons 1 to 3.
const Color kSeasonBackground[3] = {Color::FromBytes(24, 40, 30), Color::FromBytes(48, 36, 24), Color::FromBytes(22, 30, 48)};

// Both pointers belong to the same scene object, which owns the components; a Grid only refers to
// them.
struct Grid {
  Tilemap* tiles;
  TilemapRenderer* art;
};

Grid MakeGrid(const LevelMap& map, const std::string& name, int layer, int order) {
  GameObject* object = Engine::Current().CreateObject(name);
  object->layer = layer;
  Tilemap* tiles = object->AddComponent<Tilemap>();
  tiles->Reserve({0, 0}, {map.width - 1, map.height - 1});  // the map's cells, from the lower left
  TilemapRenderer* art = object->AddComponent<TilemapRenderer>();
  art->sortingOrder = order;
  return {tiles, art};
}

// Numbers the layer's roles in the order they first appear and uses those numbers as tiles. The
// roles "floor", "exit/0", "floor" become the tiles 1, 2, 1.
void BuildDecoration(const LevelMap& map, const DecorationLayer& layer) {
  auto [tiles, art] = MakeGrid(map, "Decoration " + layer.name, layers::kDefault, kDecorationOrder);
  std::vector<std::string> roles;
  for (size_t i = 0; i < layer.sprites.size(); ++i) {
    const std::string& role = layer.sprites[i];
    if (role.empty()) continue;
    auto at = std::find(roles.begin(), roles.end(), role);
    if (at == roles.end()) at = roles.insert(roles.end(), role);
    const int row = static_cast<int>(i) / map.width, column = static_cast<int>(i) % map.width;
    // In a map 5 wide and 4 high, entry 7 is row 1, column 2, which CellOf turns into (2, 2). The
    // + 1 keeps 0 free for the blank sprite.
    tiles->SetTile(map.CellOf(column, row), static_cast<int>(at - roles.begin()) + 1);
  }
  // The blank sprite takes index 0, so the sprites that follow line up with the tile numbers set
  // above.
  art->tileSprites.push_back(Sprite());
  for (const std::string& role : roles) {
    // A role names a season's sprite ("floor") or any sprite ("exit/0").
    const std::string seasonal = SeasonSprite(map.season, role);
    // The season's own sprite wins when both names exist.
    art->tileSprites.push_back(SpriteLibrary::Find(seasonal) ? Sprite::Named(seasonal) : Sprite::Named(role));
  }
}

}  // namespace

void BuildMaze(LevelBuild& build) {
  const LevelMap& map = build.map;
  const int season = map.season;

  GameObject* camera = Engine::Current().CreateObject("Camera");
  Camera2D* view = camera->AddComponent<Camera2D>();
  view->FitGridToScreen(map.width, map.height, MazeInsets(map.PlayerCount()));
  view->background = kSeasonBackground[season - 1];

  // The floor under everything that is not a wall, in a gentle checker; a
  // map's own decoration layers are drawn over it as they are.
  auto [floor, floorArt] = MakeGrid(map, "Floor", layers::kDefault, kFloorOrder);
  // Tile 0 has a blank sprite here and in the grids below, so the numbers given to SetTile are
  // indexes into these lists.
  floorArt->tileSprites = {Sprite(), Sprite::Named(SeasonSprite(season, "floor")), Sprite::Named(SeasonSprite(season, "floor2"))};
  auto [walls, wallArt] = MakeGrid(map, "Walls", layers::kWall, kWallOrder);
  wallArt->tileSprites = {Sprite(), Sprite::Named(SeasonSprite(season, "wall"))};
  auto [blocks, blockArt] = MakeGrid(map, "Blocks", layers::kBlock, kWallOrder);
  blockArt->tileSprites = {Sprite(), Sprite::Named(SeasonSprite(season, "block"))};
  for (int row = 0; row < map.height; ++row) {
    for (int column = 0; column < map.width; ++column) {
      const Vector2Int cell = map.CellOf(column, row);
      if (map.Wall(column, row)) {
        walls->SetTile(cell, 1);
        continue;
      }
      // Cells whose x and y add up to an even number get the first floor sprite, the others the
      // second: (0, 0) gets 1 and (1, 0) gets 2. A block's cell gets floor too, so there is
      // something to see once the block is gone.
      floor->SetTile(cell, (cell.x + cell.y) % 2 == 0 ? 1 : 2);
      if (map.Block(column, row)) blocks->SetTile(cell, 1);
    }
  }
  // Only walls and blocks get colliders; the floor and the decorations are just drawn.
  walls->gameObject().AddComponent<TilemapCollider2D>();
  blocks->gameObject().AddComponent<TilemapCollider2D>();
  // Kept in the build so that later steps can reach the block tiles.
  build.blocks = blocks;

  for (const DecorationLayer& layer : map.decorations) BuildDecoration(map, layer);
}

// Needs build.manager, so BuildManager must have run before it. A map without an exit leaves the
// manager's pointer untouched, as in a match.
void BuildExit(LevelBuild& build) {
  for (const MapObject& o : build.map.objects) {
    if (o.kind != "exit") continue;
    // The exit waits hidden until the level opens it.
    GameObject* exit = Engine::Current().CreateObject("Exit");
    exit->layer = layers::kExit;
    exit->transform.SetPosition({static_cast<float>(o.cell.x), static_cast<float>(o.cell.y)});
    auto* box = exit->AddComponent<BoxCollider2D>();
    box->size = {0.6f, 0.6f};
    // As a trigger the box reports contact without pushing anything back, so a player can walk
    // onto the exit.
    box->SetIsTrigger(true);
    AddAnimatedSprite(exit, {.base = "exit", .frames = 4, .sortingOrder = kDecorationOrder});
    exit->SetActive(false);
    // The manager gets the object itself, so it can reach the exit while it is inactive.
    build.manager->exit = exit;
  }
}

}  // namespace gb::level
