#pragma once
// Level maps: Tiled maps in JSON (.tmj) with their tilesets (.tsj) beside
// them. The reader checks a map against the game's conventions completely
// before anything is built:
//
// - an orthogonal, finite map of width x height cells, any tile size;
// - tile layer "walls": every non-empty cell is a wall; "blocks": every
//   non-empty cell a destructible block; other tile layers are decoration;
// - object layer "objects": objects of class player, ghost, passage or exit,
//   each standing in the cell that holds its centre (a point: the point);
// - a player has the property "player" (1 to 4);
// - map properties "season" (1 to 3), "match" (true: a match of 2 or 3
//   players, with no exit) and the level's own values.
//
// A fault is reported as "FILE: what is wrong, where".

#include <optional>
#include <string>
#include <vector>

#include "platform/core/field_json.h"
#include "platform/core/math.h"

namespace gb {

struct MapProperty {
  std::string name;
  std::string type;  // Tiled's: int, float, bool, string, color, object, file, class
  Json value;
};

struct MapObject {
  int id = 0;
  std::string kind;  // player, ghost, passage, exit
  std::string name;
  Vector2Int cell;   // world cell: column, rows counted from the bottom
  std::vector<MapProperty> properties;
  int player = 0;      // a player's number, 1 to 4
  int connection = 0;  // a passage's other end (an object id)

  const MapProperty* Property(const std::string& name) const;
  // "object 3 (player)"
  std::string Where() const;
};

struct DecorationLayer {
  std::string name;
  std::vector<std::string> sprites;  // per cell (row 0 at the top): the tile's sprite role, "" for none
};

struct LevelMap {
  std::string file;
  int width = 0;
  int height = 0;
  int season = 1;
  bool match = false;  // a match of 2 or 3 players: the last one standing wins, no exit
  std::vector<bool> walls;   // per cell, row 0 at the top
  std::vector<bool> blocks;
  std::vector<DecorationLayer> decorations;  // in drawing order
  std::vector<MapObject> objects;
  std::vector<MapProperty> properties;  // the map's, "season" and "match" taken out

  // World cell (x right, y up) of map column c and row r (from the top).
  Vector2Int CellOf(int column, int row) const { return {column, height - 1 - row}; }
  bool Wall(int column, int row) const { return walls[static_cast<size_t>(row * width + column)]; }
  bool Block(int column, int row) const { return blocks[static_cast<size_t>(row * width + column)]; }
  int PlayerCount() const;
};

// Reads and checks a map; on a fault returns nothing and sets error.
std::optional<LevelMap> ReadLevelMap(const std::string& path, std::string& error);

}  // namespace gb
