#include "scenes/level/level_check.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "game/ghosts/movement.h"
#include "game/player/bomb_controller.h"
#include "game/player/movement_controller.h"
#include "scenes/level/cells.h"
#include "scenes/level/level_map.h"
#include "scenes/level/level_scene.h"

namespace gb::level {
namespace {

constexpr Vector2Int kWays[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

const char* WayName(Vector2Int way) {
  if (way.y > 0) return "up";
  if (way.x > 0) return "right";
  if (way.y < 0) return "down";
  return "left";
}

class Checker {
 public:
  explicit Checker(const LevelMap& map) : map_(map), grid_(OpenGrid::Of(map)) {
    for (const MapObject& o : map.objects) byId_[o.id] = &o;
    for (const MapObject& o : map.objects) {
      if (o.kind == "passage") mouths_[Key(o.cell)] = &o;
    }
  }

  std::vector<std::string> Run() {
    CheckLevelKey();
    CheckStandings();
    CheckEdges();
    CheckPassages();
    if (problems_.empty()) CheckReach();
    if (problems_.empty()) CheckGhostWays();
    if (problems_.empty() && !map_.match) CheckFairStart();
    return std::move(problems_);
  }

 private:
  static long Key(Vector2Int c) { return static_cast<long>(c.y) * 4096 + c.x; }
  bool Inside(Vector2Int c) const { return c.x >= 0 && c.y >= 0 && c.x < map_.width && c.y < map_.height; }
  int RowOf(Vector2Int c) const { return map_.height - 1 - c.y; }
  bool Wall(Vector2Int c) const { return map_.Wall(c.x, RowOf(c)); }
  bool Block(Vector2Int c) const { return map_.Block(c.x, RowOf(c)); }

  // "column 3, row 5", as Tiled counts.
  std::string At(Vector2Int c) const {
    return "column " + std::to_string(c.x) + ", row " + std::to_string(RowOf(c));
  }
  std::string Named(const MapObject& o) const {
    if (o.kind == "player") return "player " + std::to_string(o.player) + "'s start";
    if (o.kind == "ghost") return "the start of ghost object " + std::to_string(o.id);
    if (o.kind == "exit") return "the exit";
    return "passage object " + std::to_string(o.id);
  }
  void Problem(const std::string& what) { problems_.push_back(map_.file + ": " + what); }

  // Where something that walks into a passage's mouth comes out: the cell
  // just inside the passage it leads to.
  std::optional<Vector2Int> OutOf(const MapObject& mouth) const {
    const auto other = byId_.find(mouth.connection);
    if (other == byId_.end()) return std::nullopt;
    const Vector2Int in = InwardOf(grid_, other->second->cell);
    return Vector2Int{other->second->cell.x + in.x, other->second->cell.y + in.y};
  }

  void CheckLevelKey() {
    // A file named as a level ("Season2.1.7") saves its stars under that key,
    // and is of that season.
    const std::string stem = std::filesystem::path(map_.file).stem().string();
    int season = 0, part = 0, number = 0;
    char tail = 0;
    if (std::sscanf(stem.c_str(), "Season%d.%d.%d%c", &season, &part, &number, &tail) != 3) return;
    std::string key = "Season1.1.1";  // the level manager's own
    for (const MapProperty& p : map_.properties) {
      if (p.name == "keyName" && p.value.is_string()) key = p.value.get<std::string>();
    }
    if (key != stem) Problem("the level key (map property \"keyName\") is \"" + key + "\", not the file's \"" + stem + "\"");
    if (season != map_.season) {
      Problem("the map property \"season\" is " + std::to_string(map_.season) + ", not the file's season " +
              std::to_string(season));
    }
  }

  void CheckStandings() {
    int exits = 0;
    for (const MapObject& o : map_.objects) {
      if (o.kind == "exit") ++exits;
      if (Wall(o.cell)) Problem(Named(o) + " stands in a wall, at " + At(o.cell));
      else if (Block(o.cell)) Problem(Named(o) + " stands in a block, at " + At(o.cell));
    }
    if (exits == 0 && !map_.match) Problem("the level has no exit (an object of class exit)");
    if (exits > 1) Problem("the level has " + std::to_string(exits) + " exits; it opens one");
  }

  void CheckEdges() {
    // Beyond the map nothing stands: whoever walks off it is lost.
    for (int x = 0; x < map_.width; ++x) {
      for (int y = 0; y < map_.height; ++y) {
        const Vector2Int c{x, y};
        const bool edge = x == 0 || y == 0 || x == map_.width - 1 || y == map_.height - 1;
        if (edge && !Wall(c) && !mouths_.count(Key(c))) {
          Problem("the maze is open to the outside at " + At(c) + ": a wall or a passage belongs there");
        }
      }
    }
  }

  void CheckPassages() {
    for (const auto& [key, mouth] : mouths_) {
      const MapObject* other = byId_.at(mouth->connection);
      const std::string named = "passage object " + std::to_string(mouth->id);
      if (other == mouth) {
        Problem(named + " at " + At(mouth->cell) + " leads to itself");
      } else if (other->kind != "passage") {
        Problem(named + " at " + At(mouth->cell) + " leads to object " + std::to_string(other->id) + ", which is not a passage");
      } else if (other->connection != mouth->id) {
        Problem(named + " at " + At(mouth->cell) + " leads to passage object " + std::to_string(other->id) +
                ", which leads elsewhere: passages come in pairs");
      }
      const Vector2Int in = InwardOf(grid_, mouth->cell);
      if (in.x == 0 && in.y == 0) Problem(named + " at " + At(mouth->cell) + " has no open cell beside it to come out on");
      const Vector2Int c = mouth->cell;
      if (c.x != 0 && c.y != 0 && c.x != map_.width - 1 && c.y != map_.height - 1) {
        Problem(named + " at " + At(c) + " stands inside the maze: a passage's mouth belongs in the outer wall");
      }
    }
  }

  // Player 1's start, every ghost's start and the exit reach one another
  // through cells without walls (blocks can be blasted away) and passages.
  void CheckReach() {
    const MapObject* first = nullptr;
    for (const MapObject& o : map_.objects) {
      if (o.kind == "player" && (!first || o.player < first->player)) first = &o;
    }
    const std::vector<int> steps = Steps({first->cell}, true);
    for (const MapObject& o : map_.objects) {
      if (o.kind == "passage" || &o == first || steps[Index(o.cell)] >= 0) continue;
      Problem(Named(o) + " at " + At(o.cell) + " cannot be reached from " + Named(*first) + " at " + At(first->cell));
    }
  }

  // A ghost turns only at nodes. From every node a ghost can come to, each
  // way the node offers must lead to another node (through passages, which
  // carry it on), never to a wall or off the map.
  void CheckGhostWays() {
    const std::vector<Vector2Int> nodes = NodeCells(map_, grid_);
    std::set<long> isNode;
    for (const Vector2Int n : nodes) isNode.insert(Key(n));
    std::set<long> seen;
    std::deque<Vector2Int> open;
    for (const MapObject& o : map_.objects) {
      if (o.kind == "ghost" && seen.insert(Key(o.cell)).second) open.push_back(o.cell);
    }
    const int longest = map_.width * map_.height * 4;
    while (!open.empty()) {
      const Vector2Int node = open.front();
      open.pop_front();
      const std::vector<Vector2Int> ways = NodeWays(grid_, node);
      if (ways.empty()) {
        Problem("a ghost at the node at " + At(node) + " has no way on and stops there");
        continue;
      }
      CheckHiddenWays(node, ways);
      for (const Vector2Int way : ways) {
        const std::string leaving = "a ghost leaving the node at " + At(node) + " " + WayName(way);
        Vector2Int c{node.x + way.x, node.y + way.y};
        for (int step = 0;; ++step) {
          if (step > longest) {
            Problem(leaving + " goes round for ever without reaching a node");
            break;
          }
          if (!Inside(c)) {
            Problem(leaving + " walks off the map");
            break;
          }
          if (!grid_.Open(c.x, c.y)) {
            Problem(leaving + " stops at " + (Wall(c) ? "a wall" : "a block") + " at " + At(c) + " before any node");
            break;
          }
          if (const auto mouth = mouths_.find(Key(c)); mouth != mouths_.end()) {
            if (const auto out = OutOf(*mouth->second)) {
              c = *out;  // carried on, the same way
              if (isNode.count(Key(c))) {
                if (seen.insert(Key(c)).second) open.push_back(c);
                break;
              }
              c = {c.x + way.x, c.y + way.y};
              continue;
            }
          }
          if (isNode.count(Key(c))) {
            if (seen.insert(Key(c)).second) open.push_back(c);
            break;
          }
          c = {c.x + way.x, c.y + way.y};
        }
      }
    }
  }

  // A number a map object sets for a field of its own, or the field's default.
  static float Number(const MapObject& o, const char* name, float otherwise) {
    const MapProperty* p = o.Property(name);
    return p && p->value.is_number() ? p->value.get<float>() : otherwise;
  }

  // Steps through open cells (passages carry on; with throughBlocks, through
  // blocks too, as they can be blasted away) from the given cells, -1 where
  // none leads.
  std::vector<int> Steps(const std::vector<Vector2Int>& from, bool throughBlocks = false) const {
    std::vector<int> steps(static_cast<size_t>(map_.width * map_.height), -1);
    std::deque<Vector2Int> open;
    for (const Vector2Int c : from) {
      if (!Inside(c) || steps[Index(c)] >= 0) continue;
      steps[Index(c)] = 0;
      open.push_back(c);
    }
    while (!open.empty()) {
      const Vector2Int c = open.front();
      open.pop_front();
      std::vector<Vector2Int> next;
      for (const Vector2Int w : kWays) next.push_back({c.x + w.x, c.y + w.y});
      if (const auto mouth = mouths_.find(Key(c)); mouth != mouths_.end()) {
        if (const auto out = OutOf(*mouth->second)) next.push_back(*out);
      }
      for (const Vector2Int n : next) {
        const bool passable = throughBlocks ? Inside(n) && !Wall(n) : grid_.Open(n.x, n.y);
        if (!passable || steps[Index(n)] >= 0) continue;
        steps[Index(n)] = steps[Index(c)] + 1;
        open.push_back(n);
      }
    }
    return steps;
  }
  size_t Index(Vector2Int c) const { return static_cast<size_t>(c.y * map_.width + c.x); }

  // A fair start: the player has the time of a first bomb, and a place to lay
  // it and get clear, before any ghost can come near; the exit is a walk
  // away; there are ghosts to blow up.
  void CheckFairStart() {
    const MapObject* first = nullptr;
    std::vector<const MapObject*> ghosts;
    for (const MapObject& o : map_.objects) {
      if (o.kind == "player" && (!first || o.player < first->player)) first = &o;
      if (o.kind == "ghost") ghosts.push_back(&o);
    }
    const std::string start = Named(*first) + " at " + At(first->cell);
    for (const MapObject& o : map_.objects) {
      if (o.kind == "exit" && o.cell == first->cell) Problem("the exit stands on " + start);
    }
    if (ghosts.empty()) {
      Problem("the level has no ghost: a level is won by blowing up its ghosts");
      return;
    }
    const BombController bombDefaults;
    const float fuse = Number(*first, "bombFuseTime", bombDefaults.bombFuseTime);
    const float blast = Number(*first, "explosionDuration", bombDefaults.explosionDuration);
    const int radius = static_cast<int>(Number(*first, "explosionRadius", static_cast<float>(bombDefaults.explosionRadius)));
    const float walk = Number(*first, "speed", MovementController().speed);

    // No ghost comes within 2 steps of the start before the first bomb has
    // gone off and its blast has ended.
    const std::vector<int> fromStart = Steps({first->cell});
    const float safeFor = fuse + blast;
    for (const MapObject* g : ghosts) {
      const float speed = Number(*g, "speed", Movement().speed);
      const std::vector<int> fromGhost = Steps({g->cell});
      int nearest = -1;
      Vector2Int where{};
      for (int y = 0; y < map_.height; ++y) {
        for (int x = 0; x < map_.width; ++x) {
          const size_t i = Index({x, y});
          if (fromStart[i] < 0 || fromStart[i] > 2 || fromGhost[i] < 0) continue;
          if (nearest < 0 || fromGhost[i] < nearest) {
            nearest = fromGhost[i];
            where = {x, y};
          }
        }
      }
      if (nearest < 0 || speed <= 0) continue;
      const float seconds = static_cast<float>(nearest) / speed;
      if (seconds < safeFor) {
        char text[160];
        std::snprintf(text, sizeof text, "in %.1f s, before the player's first bomb has gone off and its blast ended (%.1f s)",
                      seconds, safeFor);
        Problem("the ghost object " + std::to_string(g->id) + " at " + At(g->cell) + " can reach " + At(where) + ", " +
                std::to_string(fromStart[Index(where)]) + " step(s) from " + start + ", " + text);
      }
    }

    // Somewhere the player can walk to, a bomb laid there leaves a cell its
    // blast misses that the player reaches before it goes off.
    const float margin = 0.25f;  // the player's reaction
    const int reachable = static_cast<int>(std::floor((fuse - margin) * walk));
    for (int y = 0; y < map_.height; ++y) {
      for (int x = 0; x < map_.width; ++x) {
        const Vector2Int spot{x, y};
        if (fromStart[Index(spot)] < 0) continue;
        std::set<long> hit{Key(spot)};
        for (const Vector2Int w : kWays) {
          for (int k = 1; k <= radius; ++k) {
            const Vector2Int c{spot.x + w.x * k, spot.y + w.y * k};
            if (!Inside(c) || Wall(c)) break;
            hit.insert(Key(c));
            if (Block(c)) break;
          }
        }
        const std::vector<int> away = Steps({spot});
        for (int yy = 0; yy < map_.height; ++yy) {
          for (int xx = 0; xx < map_.width; ++xx) {
            const int d = away[Index({xx, yy})];
            if (d > 0 && d <= reachable && !hit.count(Key({xx, yy}))) return;
          }
        }
      }
    }
    Problem(start + " leaves no place to lay a bomb and get clear of its blast before it goes off");
  }

  // A node offers a way only when its first two cells are open. An open
  // neighbour that goes on elsewhere, behind which the second cell is
  // closed, is a way the ghosts never take: two nodes then can hand a
  // chasing ghost back and forth between them for ever.
  void CheckHiddenWays(Vector2Int node, const std::vector<Vector2Int>& ways) {
    for (const Vector2Int way : kWays) {
      if (std::find(ways.begin(), ways.end(), way) != ways.end()) continue;
      const Vector2Int next{node.x + way.x, node.y + way.y};
      if (!Inside(next) || !grid_.Open(next.x, next.y)) continue;
      bool goesOn = false;
      for (const Vector2Int side : kWays) {
        const Vector2Int beyond{next.x + side.x, next.y + side.y};
        if (beyond == node || (side.x == way.x && side.y == way.y)) continue;
        goesOn = goesOn || grid_.Open(beyond.x, beyond.y);
      }
      if (goesOn) {
        Problem("a ghost at the node at " + At(node) + " can never go " + WayName(way) + " to " + At(next) +
                ", which is open, as the cell behind it is closed: a ghost may be caught going back and forth there");
      }
    }
  }

  const LevelMap& map_;
  const OpenGrid grid_;
  std::map<int, const MapObject*> byId_;
  std::map<long, const MapObject*> mouths_;
  std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> CheckLevelFile(const std::string& path) {
  std::string error;
  std::optional<LevelMap> map = ReadLevelMap(path, error);
  if (!map || !CheckLevelValues(*map, error)) return {error};
  return Checker(*map).Run();
}

}  // namespace gb::level
