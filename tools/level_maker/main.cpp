// gridblast_levels DIR: draws the 66 story levels, "Season1.1.1.tmj" to
// "Season3.2.11.tmj", into DIR as Tiled maps that use the tileset beside
// them. The maps in assets/levels were drawn by this tool once and are kept
// as they are: a designer edits them in Tiled, and running the tool again
// overwrites those edits.
//
// Each level comes from its own fixed seed, so a run draws the same maps.
// The curve, from the first level to the last:
// - season 1: small mazes (11x9 to 17x11), one to three slow ghosts, rubble
//   that often leaves power-ups, short chases;
// - season 2: larger mazes (13x9 to 21x13) with passages through the
//   outer wall, two to four faster ghosts, longer chases;
// - season 3: the largest and most crowded mazes (15x11 to 21x15), eight
//   to eleven ghosts as fast as the player or a little faster, that roam
//   far more than they chase (a chasing ghost walks into the player's blast
//   lines; a roaming one must be hunted), and two to four that drop bombs
//   and chase for long (four in a part's last level); rubble seldom leaves
//   a power-up.
// Every draw is run through the level checker; a draw the checker refuses is
// drawn again from the next seed, and so is one that plays itself when left
// alone. Then the bot, playing as a person would, plays it with seeds 1..20
// (season 3: 1..80, and again on 81..320) (unless --no-playtest): a level is
// kept when the bot wins it about as often as its place on the road asks
// (season 1 nearly always, season 2 from 86% to 78%, season 3 from 65% to
// 63%), and at least 9 of 20 times (43 of 80). A level none of whose draws
// passes, or none of whose draws is won as often as its band asks, is drawn
// again with a bomber fewer; one of season 3 whose every draw is won more
// often, with a plain ghost more. The curve is then measured on other seeds
// (level_curve).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iterator>
#include <map>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/bot_trial.h"
#include "game/foundation/pref_keys.h"
#include "platform/log/log.h"

#include "scenes/level/level_check.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kFloor = 0, kWall = 1, kBlock = 2;
constexpr int kWallTile = 2, kBlockTile = 3;  // gids of the tileset's wall and block
constexpr int kTile = 16;                     // pixels of a cell

struct Cell {
  int c = 0, r = 0;  // column from the left, row from the top
  bool operator==(const Cell&) const = default;
};

struct Ghost {
  Cell at;
  float speed = 2.0f;
  bool bombs = false;
  int look = 1;
};

// The kinds of maze a level is drawn as.
enum class Family {
  kPillars,    // the classic grid of pillars
  kRooms,      // rooms with doors between them
  kCorridors,  // long corridors with few ways across
  kHall,       // an open hall with scattered cover
  kRings,      // walls round the middle, with gaps
  kDiagonal,   // pillars in a chequer, wide diagonal ways
  kUneven,     // pillars and wall pieces with no mirror
};
constexpr int kFamilies = 7;

// What a level asks of its player, from its place on the curve.
struct Plan {
  int season = 1, part = 1, number = 1;
  int width = 11, height = 9;
  int ghosts = 1;
  int bombers = 0;
  float ghostSpeed = 2.0f;
  float scatter = 7.0f, chase = 5.0f;
  float bomberScatter = 7.0f, bomberChase = 5.0f;  // a ghost that drops bombs
  float blockDensity = 0.4f;
  float itemChance = 0.5f;
  float pillarGaps = 0.0f;  // share of pillars left out, for open squares
  float extraWalls = 0.0f;  // share of pillar gaps walled up
  int passagePairs = 0;
  int lanes = 2;  // block-free corridors the ghosts roam
  int shelter = 4;  // cells round the start that blocks keep the ghosts out of
  int reward = 10, penalty = 5;
  Family family = Family::kPillars;
  int startAt = 0;  // which of the start places (see Maze::StartCell)
  // A level of its own idea names it on its start panel: English, Russian, Turkish.
  const char* title[3] = {nullptr, nullptr, nullptr};

  std::string Key() const {
    return "Season" + std::to_string(season) + "." + std::to_string(part) + "." + std::to_string(number);
  }
};

int Odd(int v) { return v % 2 == 0 ? v + 1 : v; }

Plan PlanFor(int index) {
  Plan p;
  p.season = index / 22 + 1;
  p.part = index % 22 / 11 + 1;
  p.number = index % 11 + 1;
  const float t = static_cast<float>(index % 22) / 21.0f;  // 0 at a season's first level, 1 at its last
  auto lerp = [t](float a, float b) { return a + (b - a) * t; };
  auto step = [t](int a, int b) { return a + static_cast<int>(std::floor((b - a + 1) * std::min(t, 0.999f))); };
  switch (p.season) {
    case 1:
      p.width = Odd(step(11, 15));
      p.height = Odd(step(9, 11));
      p.ghosts = step(1, 3);
      p.ghostSpeed = lerp(1.6f, 2.6f);
      p.scatter = 7.0f;
      p.chase = lerp(4.0f, 8.0f);
      p.blockDensity = lerp(0.3f, 0.4f);
      p.itemChance = 0.55f;
      p.pillarGaps = lerp(0.0f, 0.1f);
      p.extraWalls = lerp(0.0f, 0.1f);
      p.lanes = step(1, 3);
      p.reward = 10 + step(0, 10);
      p.penalty = 5;
      break;
    case 2:
      p.width = Odd(step(15, 17));
      p.height = Odd(step(11, 13));
      p.ghosts = step(2, 4);
      p.ghostSpeed = lerp(3.2f, 3.8f);
      p.scatter = 5.0f;
      p.chase = lerp(12.0f, 20.0f);
      p.blockDensity = lerp(0.45f, 0.55f);
      p.itemChance = 0.35f;
      p.pillarGaps = 0.1f;
      p.extraWalls = lerp(0.1f, 0.15f);
      p.passagePairs = t < 0.5f ? 1 : 2;
      p.lanes = step(3, 5);
      p.reward = 20 + step(0, 15);
      p.penalty = 10;
      break;
    default:
      p.width = Odd(step(17, 19));
      p.height = Odd(step(13, 15));
      p.ghosts = step(8, 11);
      p.bombers = step(2, 3);
      p.ghostSpeed = lerp(5.0f, 5.5f);
      // The plain ghosts roam more than they chase: a ghost that chases
      // comes along the player's blast lines by itself, one that roams must
      // be hunted. The bombers chase for long and bring their bombs to the
      // player (roaming, they would blow up the crowd by themselves).
      p.scatter = lerp(8.0f, 12.0f);
      p.chase = lerp(6.0f, 3.0f);
      p.bomberScatter = 3.0f;
      p.bomberChase = lerp(25.0f, 40.0f);
      p.blockDensity = lerp(0.6f, 0.7f);
      p.itemChance = 0.08f;
      p.pillarGaps = 0.12f;
      p.extraWalls = lerp(0.08f, 0.12f);
      p.passagePairs = 2;
      p.lanes = step(3, 5);
      p.shelter = 3;
      p.reward = 35 + step(0, 15);
      p.penalty = 15;
      break;
  }
  // Sizes, families and starts vary from level to level; each season opens
  // with the classic grid while it teaches its idea, and each part ends with
  // a level of that idea at its fullest.
  static constexpr int kWidths[3][6] = {{11, 13, 15, 13, 17, 15}, {15, 13, 17, 19, 15, 21}, {17, 15, 19, 21, 17, 19}};
  static constexpr int kHeights[3][5] = {{9, 11, 9, 11, 11}, {11, 13, 11, 13, 9}, {13, 15, 11, 13, 15}};
  const int n = index % 22;
  p.width = kWidths[p.season - 1][(n * 5 + p.season) % 6];
  p.height = kHeights[p.season - 1][(n * 3 + 2 * p.season) % 5];
  p.startAt = (n * 7 + p.season * 3) % 6;
  if (p.season == 3 && p.startAt >= 4) p.startAt -= 4;  // fast crowds: a corner to shelter in
  p.family = static_cast<Family>((n * 3 + p.season * 2) % kFamilies);
  if (n < 2) {
    p.family = Family::kPillars;  // the first levels of a season teach on the plain grid
    p.startAt = n;
  }
  if (p.number == 11) {
    // The last level of a part: the season's idea at its fullest.
    switch (p.season) {
      case 1:  // a big open hall of blocks and power-ups
        p.family = Family::kHall;
        p.width = 17;
        p.height = 11;
        p.itemChance = 0.6f;
        p.blockDensity = 0.55f;
        p.title[0] = "THE GREAT HALL: blocks and power-ups everywhere";
        p.title[1] = "БОЛЬШОЙ ЗАЛ: всюду блоки и бонусы";
        p.title[2] = "BÜYÜK SALON: her yerde blok ve güç";
        break;
      case 2:  // a labyrinth of corridors, crossed by both passages
        p.family = Family::kCorridors;
        p.width = 19;
        p.height = 13;
        p.passagePairs = 2;
        p.title[0] = "THE LABYRINTH: two passages cross it";
        p.title[1] = "ЛАБИРИНТ: его пересекают два прохода";
        p.title[2] = "LABİRENT: iki geçit onu kesiyor";
        break;
      default:  // the bombers' ambush: more of them, in rooms
        p.family = Family::kRooms;
        p.width = 21;
        p.height = 15;
        p.ghosts = 8;  // more are shut in the rooms' corners
        p.bombers = 4;
        p.title[0] = "THE AMBUSH: four ghosts with bombs";
        p.title[1] = "ЗАСАДА: четыре призрака с бомбами";
        p.title[2] = "PUSU: bombalı dört hayalet";
        break;
    }
  }
  return p;
}

class Maze {
 public:
  Maze(const Plan& plan, std::mt19937& rng) : plan_(plan), rng_(rng), w_(plan.width), h_(plan.height) {
    cells_.assign(static_cast<size_t>(w_ * h_), kFloor);
  }

  int& At(Cell c) { return cells_[static_cast<size_t>(c.r * w_ + c.c)]; }
  int At(Cell c) const { return cells_[static_cast<size_t>(c.r * w_ + c.c)]; }
  bool Inside(Cell c) const { return c.c >= 0 && c.r >= 0 && c.c < w_ && c.r < h_; }

  bool Draw() {
    start_ = StartCell(plan_.startAt);
    DrawWalls();
    if (!Connected()) return Refuse("connected");
    PlacePassages();
    const std::vector<int> distance = Distances(start_);
    std::vector<bool> keep(cells_.size(), false);  // no block here
    std::vector<bool> shut(cells_.size(), false);  // a block here
    for (int r = 0; r < h_; ++r) {
      for (int c = 0; c < w_; ++c) {
        const Cell cell{c, r};
        if (At(cell) == kWall) continue;
        const int d = Manhattan(cell, start_);
        if (d <= 2) keep[Index(cell)] = true;  // room to lay the first bomb and step aside
        else if (d <= plan_.shelter) shut[Index(cell)] = true;  // the ghosts cannot walk in at once
      }
    }
    for (const auto& [a, b] : passages_) {
      for (const Cell mouth : {a, b}) {
        keep[Index(mouth)] = true;
        keep[Index(Inward(mouth))] = true;
      }
    }
    CarveLanes(keep, shut);
    exit_ = FarthestFree(distance, keep, shut);
    keep[Index(exit_)] = true;
    if (!PlaceGhosts(distance, keep, shut)) return Refuse("ghosts");
    std::uniform_real_distribution<float> chance(0.0f, 1.0f);
    for (int r = 0; r < h_; ++r) {
      for (int c = 0; c < w_; ++c) {
        const Cell cell{c, r};
        if (At(cell) == kWall || keep[Index(cell)]) continue;
        if (shut[Index(cell)] || chance(rng_) < plan_.blockDensity) At(cell) = kBlock;
      }
    }
    if (!MendHiddenWays(keep)) return Refuse("mend");
    return GhostsRoam() || Refuse("roam");
  }

  const char* refusal() const { return refusal_; }

  Json ToJson() const {
    Json map;
    map["compressionlevel"] = -1;
    map["height"] = h_;
    map["infinite"] = false;
    Json layers = Json::array();
    layers.push_back(TileLayer(1, "walls", kWall, kWallTile));
    layers.push_back(TileLayer(2, "blocks", kBlock, kBlockTile));
    Json objects = Json::array();
    int id = 1;
    auto object = [&](const std::string& name, const std::string& kind, Cell at, Json properties) {
      Json o;
      o["height"] = kTile;
      o["id"] = id++;
      o["name"] = name;
      if (!properties.empty()) o["properties"] = std::move(properties);
      o["rotation"] = 0;
      o["type"] = kind;
      o["visible"] = true;
      o["width"] = kTile;
      o["x"] = at.c * kTile;
      o["y"] = at.r * kTile;
      objects.push_back(std::move(o));
    };
    object("Player", "player", start_, Json::array({Property("player", "int", 1)}));
    for (size_t i = 0; i < ghosts_.size(); ++i) {
      const Ghost& g = ghosts_[i];
      Json properties = Json::array();
      if (g.bombs) properties.push_back(Property("bombs", "bool", true));
      properties.push_back(Property("chaseDuration", "float", g.bombs ? plan_.bomberChase : plan_.chase));
      properties.push_back(Property("initialBehavior", "string", "scatter"));
      properties.push_back(Property("look", "int", g.look));
      properties.push_back(Property("scatterDuration", "float", g.bombs ? plan_.bomberScatter : plan_.scatter));
      properties.push_back(Property("speed", "float", g.speed));
      object("Ghost" + std::to_string(i + 1), "ghost", g.at, std::move(properties));
    }
    for (size_t i = 0; i < passages_.size(); ++i) {
      // Ids of the pair: this one's and the next one's.
      const int a = id, b = id + 1;
      object("Passage" + std::to_string(2 * i + 1), "passage", passages_[i].first, Json::array({Property("connection", "object", b)}));
      object("Passage" + std::to_string(2 * i + 2), "passage", passages_[i].second, Json::array({Property("connection", "object", a)}));
    }
    object("Exit", "exit", exit_, Json::array());
    Json group;
    group["draworder"] = "topdown";
    group["id"] = 3;
    group["name"] = "objects";
    group["objects"] = std::move(objects);
    group["opacity"] = 1;
    group["type"] = "objectgroup";
    group["visible"] = true;
    group["x"] = 0;
    group["y"] = 0;
    layers.push_back(std::move(group));
    map["layers"] = std::move(layers);
    map["nextlayerid"] = 4;
    map["nextobjectid"] = id;
    map["orientation"] = "orthogonal";
    Json properties = Json::array({Property("itemSpawnChance", "float", plan_.itemChance),
                                   Property("keyName", "string", plan_.Key()), Property("season", "int", plan_.season)});
    if (plan_.title[0]) {
      properties.push_back(Property("title", "string", plan_.title[0]));
      properties.push_back(Property("titleRu", "string", plan_.title[1]));
      properties.push_back(Property("titleTr", "string", plan_.title[2]));
    }
    properties.push_back(Property("valueZaKonecMisii", "int", plan_.reward));
    properties.push_back(Property("valueZaLose", "int", plan_.penalty));
    map["properties"] = std::move(properties);
    map["renderorder"] = "right-down";
    map["tiledversion"] = "1.10.2";
    map["tileheight"] = kTile;
    map["tilesets"] = Json::array({Json{{"firstgid", 1}, {"source", "gridblast.tsj"}}});
    map["tilewidth"] = kTile;
    map["type"] = "map";
    map["version"] = "1.10";
    map["width"] = w_;
    return map;
  }

 private:
  size_t Index(Cell c) const { return static_cast<size_t>(c.r * w_ + c.c); }
  static int Manhattan(Cell a, Cell b) { return std::abs(a.c - b.c) + std::abs(a.r - b.r); }

  static Json Property(const std::string& name, const std::string& type, Json value) {
    // Floats as a person would type them: 0.35, not 0.3499999940395355.
    if (value.is_number_float()) value = std::round(value.get<double>() * 100.0) / 100.0;
    return Json{{"name", name}, {"type", type}, {"value", std::move(value)}};
  }

  Json TileLayer(int id, const std::string& name, int kind, int tile) const {
    Json layer;
    Json data = Json::array();
    for (const int cell : cells_) data.push_back(cell == kind ? tile : 0);
    layer["data"] = std::move(data);
    layer["height"] = h_;
    layer["id"] = id;
    layer["name"] = name;
    layer["opacity"] = 1;
    layer["type"] = "tilelayer";
    layer["visible"] = true;
    layer["width"] = w_;
    layer["x"] = 0;
    layer["y"] = 0;
    return layer;
  }

  // The start places: the four corners, the middle of the bottom row, the
  // middle of the left column.
  Cell StartCell(int which) const {
    switch (which % 6) {
      case 0: return {1, h_ - 2};
      case 1: return {w_ - 2, 1};
      case 2: return {1, 1};
      case 3: return {w_ - 2, h_ - 2};
      case 4: return {OddNear(w_ / 2, w_), h_ - 2};
      default: return {1, OddNear(h_ / 2, h_)};
    }
  }

  void DrawWalls() {
    std::uniform_real_distribution<float> chance(0.0f, 1.0f);
    auto roll = [&](float p) { return chance(rng_) < p; };
    auto border = [&](int c, int r) { return r == 0 || c == 0 || r == h_ - 1 || c == w_ - 1; };
    auto pillar = [](int c, int r) { return r % 2 == 0 && c % 2 == 0; };
    auto between = [](int c, int r) { return (r % 2 == 0) != (c % 2 == 0); };  // a cell between two pillars
    // Families drawn on the left half are mirrored, so a maze reads as designed.
    const bool mirrored = plan_.family != Family::kUneven && plan_.family != Family::kCorridors;
    const int last = mirrored ? w_ / 2 : w_ - 1;
    for (int r = 0; r < h_; ++r) {
      for (int c = 0; c <= last; ++c) {
        int kind = kFloor;
        const bool free = NearStart({c, r}) || NearStart({w_ - 1 - c, r});
        if (border(c, r)) {
          kind = kWall;
        } else if (free) {
          if (pillar(c, r)) kind = kWall;  // the start keeps the grid's shape
        } else {
          switch (plan_.family) {
            case Family::kPillars:
              if (pillar(c, r)) kind = roll(plan_.pillarGaps) ? kFloor : kWall;
              else if (between(c, r) && roll(plan_.extraWalls)) kind = kWall;
              break;
            case Family::kRooms: {
              // Walls on every fourth line; each stretch between two crossings
              // has a door, sometimes two.
              const bool horizontal = r % 4 == 0, vertical = c % 4 == 0;
              if (horizontal || vertical) {
                const int along = horizontal && !vertical ? c : r;
                const bool door = (horizontal != vertical) && ((along % 4 == 1 && roll(0.8f)) || (along % 4 == 3 && roll(0.3f)));
                kind = door ? kFloor : kWall;
              } else if (pillar(c, r)) {
                kind = kWall;
              }
              break;
            }
            case Family::kCorridors:
              // Every second even row a wall with a few ways across; pillars between.
              if (r % 4 == 2 && c % 2 == 0) kind = kWall;
              else if (r % 4 == 2) kind = roll(0.2f) ? kFloor : kWall;
              else if (pillar(c, r)) kind = roll(0.5f) ? kFloor : kWall;
              break;
            case Family::kHall:
              if (pillar(c, r) && (c % 4 == 0) == (r % 4 == 0)) kind = roll(0.25f) ? kFloor : kWall;
              break;
            case Family::kRings: {
              const int ring = std::min({c, r, w_ - 1 - c, h_ - 1 - r});
              if (ring % 2 == 0 && ring > 0) kind = pillar(c, r) || !roll(0.22f) ? kWall : kFloor;
              break;
            }
            case Family::kDiagonal:
              if (pillar(c, r) && (c / 2 + r / 2) % 2 == 0) kind = kWall;
              else if (between(c, r) && (c / 2 + r / 2) % 3 == 0 && roll(0.5f)) kind = kWall;
              break;
            case Family::kUneven:
              if (pillar(c, r)) kind = roll(0.15f) ? kFloor : kWall;
              else if (between(c, r) && roll(0.22f)) kind = kWall;
              break;
          }
        }
        At({c, r}) = kind;
        if (mirrored) At({w_ - 1 - c, r}) = kind;
      }
    }
  }

  bool Refuse(const char* why) {
    refusal_ = why;
    return false;
  }

  bool NearStart(Cell c) const { return Manhattan(c, start_) <= 3; }

  bool Open(Cell c) const { return !Inside(c) || At(c) == kFloor; }  // beyond the map nothing stands

  // A ghost turns only at junctions, and only into a way whose first two
  // cells are open. An open neighbour of a junction that goes on elsewhere
  // but has a closed cell behind it is a way no ghost takes, and two such
  // junctions can hand a chasing ghost back and forth for ever. Each is
  // mended: the neighbour gets a block, or, where it must stay open, the
  // block or inner wall behind it goes. False when none can be done.
  // A cell that must stay open whatever the mending: the start's own room,
  // the passages' mouths and the cells inside them, the exit, a ghost's start.
  bool Held(Cell c) const {
    if (Manhattan(c, start_) <= 2 || c == exit_) return true;
    for (const auto& [a, b] : passages_) {
      if (c == a || c == b || c == Inward(a) || c == Inward(b)) return true;
    }
    return std::any_of(ghosts_.begin(), ghosts_.end(), [&](const Ghost& g) { return g.at == c; });
  }

  bool MendHiddenWays(const std::vector<bool>& keep) {
    const Cell ways[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int round = 0; round < 1000; ++round) {
      bool mended = false;
      for (int r = 1; r < h_ - 1 && !mended; ++r) {
        for (int c = 1; c < w_ - 1 && !mended; ++c) {
          const Cell cell{c, r};
          if (At(cell) != kFloor) continue;
          const bool up = Open({c, r - 1}), down = Open({c, r + 1}), left = Open({c - 1, r}), right = Open({c + 1, r});
          const bool straight = up + down + left + right == 2 && ((up && down) || (left && right));
          // Ghosts' starts and passages' mouths are junctions too.
          const bool start = std::any_of(ghosts_.begin(), ghosts_.end(), [&](const Ghost& g) { return g.at == cell; }) ||
                             std::any_of(passages_.begin(), passages_.end(), [&](const auto& p) { return p.first == cell || p.second == cell; });
          if (straight && !start) continue;
          for (const Cell way : ways) {
            const Cell next{c + way.c, r + way.r}, behind{c + 2 * way.c, r + 2 * way.r};
            if (!Inside(next) || !Inside(behind) || At(next) != kFloor || Open(behind)) continue;
            bool goesOn = false;
            for (const Cell side : ways) {
              const Cell beyond{next.c + side.c, next.r + side.r};
              if (!(beyond == cell) && !(side == way) && Open(beyond)) goesOn = true;
            }
            if (!goesOn) continue;
            const bool inner = behind.c > 0 && behind.r > 0 && behind.c < w_ - 1 && behind.r < h_ - 1;
            if (!keep[Index(next)] || !Held(next)) At(next) = kBlock;  // a lane may take a block
            else if (At(behind) == kBlock || inner) At(behind) = kFloor;  // an inner wall gives way
            else return false;
            mended = true;
            break;
          }
        }
      }
      if (!mended) return true;
    }
    return false;
  }

  // Ghosts keep to the cells that are open at the start, so each must start
  // in a wide part of the maze, never shut in a small pocket where no blast
  // line can find it: a fifth of the maze's cells at least.
  bool GhostsRoam() const {
    int cells = 0;
    for (const int c : cells_) cells += c != kWall;
    for (const Ghost& g : ghosts_) {
      std::vector<bool> seen(cells_.size(), false);
      std::deque<Cell> open{g.at};
      seen[Index(g.at)] = true;
      int size = 0;
      while (!open.empty()) {
        const Cell c = open.front();
        open.pop_front();
        ++size;
        std::vector<Cell> next{{c.c + 1, c.r}, {c.c - 1, c.r}, {c.c, c.r + 1}, {c.c, c.r - 1}};
        for (const auto& [a, b] : passages_) {
          if (c == a) next.push_back(Inward(b));
          if (c == b) next.push_back(Inward(a));
        }
        for (const Cell n : next) {
          if (!Inside(n) || At(n) != kFloor || seen[Index(n)]) continue;
          seen[Index(n)] = true;
          open.push_back(n);
        }
      }
      if (size * 5 < cells) return false;
    }
    return true;
  }

  // Every cell without a wall reaches every other.
  bool Connected() const {
    const std::vector<int> d = Distances(start_);
    for (size_t i = 0; i < cells_.size(); ++i) {
      if (cells_[i] != kWall && d[i] < 0) return false;
    }
    return true;
  }

  std::vector<int> Distances(Cell from) const {
    std::vector<int> d(cells_.size(), -1);
    std::deque<Cell> open{from};
    d[Index(from)] = 0;
    while (!open.empty()) {
      const Cell c = open.front();
      open.pop_front();
      for (const Cell n : {Cell{c.c + 1, c.r}, Cell{c.c - 1, c.r}, Cell{c.c, c.r + 1}, Cell{c.c, c.r - 1}}) {
        if (!Inside(n) || At(n) == kWall || d[Index(n)] >= 0) continue;
        d[Index(n)] = d[Index(c)] + 1;
        open.push_back(n);
      }
    }
    return d;
  }

  int OddNear(int v, int limit) const {
    if (v % 2 == 1) return v;
    return v + 1 < limit - 1 ? v + 1 : v - 1;
  }

  Cell Inward(Cell mouth) const {
    if (mouth.c == 0) return {1, mouth.r};
    if (mouth.c == w_ - 1) return {w_ - 2, mouth.r};
    if (mouth.r == 0) return {mouth.c, 1};
    return {mouth.c, h_ - 2};
  }

  void PlacePassages() {
    // Through the side walls on a row near the middle; then through the top
    // and bottom on a column near the middle.
    if (plan_.passagePairs >= 1) {
      const int r = OddNear(h_ / 2, h_);
      for (int c = 0; c < w_; ++c) At({c, r}) = kFloor;
      passages_.push_back({{0, r}, {w_ - 1, r}});
    }
    if (plan_.passagePairs >= 2) {
      const int c = OddNear(w_ / 2, w_);
      for (int r = 0; r < h_; ++r) At({c, r}) = kFloor;
      passages_.push_back({{c, 0}, {c, h_ - 1}});
    }
  }

  // Corridors kept free of blocks, where the ghosts roam: whole odd rows and
  // columns, chosen at random, kept away from the player's corner.
  void CarveLanes(std::vector<bool>& keep, const std::vector<bool>& shut) {
    std::vector<std::pair<bool, int>> choices;  // (a row?, which)
    for (int r = 1; r < h_ - 1; r += 2) choices.push_back({true, r});
    for (int c = 1; c < w_ - 1; c += 2) choices.push_back({false, c});
    std::shuffle(choices.begin(), choices.end(), rng_);
    // The passages' own rows and columns are lanes already.
    for (const auto& [a, b] : passages_) {
      const bool row = a.r == b.r;
      choices.insert(choices.begin(), {row, row ? a.r : a.c});
    }
    int made = 0;
    for (const auto& [row, at] : choices) {
      if (made >= std::max(plan_.lanes, plan_.ghosts / 2 + 1) + static_cast<int>(passages_.size())) break;
      const int length = row ? w_ : h_;
      for (int i = 1; i < length - 1; ++i) {
        const Cell cell = row ? Cell{i, at} : Cell{at, i};
        if (At(cell) == kWall || shut[Index(cell)] || Manhattan(cell, start_) <= plan_.shelter) continue;
        keep[Index(cell)] = true;
        lane_.push_back(cell);
      }
      ++made;
    }
  }

  Cell FarthestFree(const std::vector<int>& distance, const std::vector<bool>& keep, const std::vector<bool>& shut) {
    // Among the farthest cells from the start, one at random.
    int best = 0;
    for (size_t i = 0; i < cells_.size(); ++i) best = std::max(best, distance[i]);
    std::vector<Cell> far;
    for (int r = 1; r < h_ - 1; ++r) {
      for (int c = 1; c < w_ - 1; ++c) {
        const Cell cell{c, r};
        const int d = distance[Index(cell)];
        if (At(cell) != kWall && !shut[Index(cell)] && d >= best - 3) far.push_back(cell);
      }
    }
    (void)keep;
    std::uniform_int_distribution<size_t> pick(0, far.size() - 1);
    return far[pick(rng_)];
  }

  bool PlaceGhosts(const std::vector<int>& distance, std::vector<bool>& keep, const std::vector<bool>& shut) {
    int best = 0;
    for (size_t i = 0; i < cells_.size(); ++i) best = std::max(best, distance[i]);
    std::vector<Cell> candidates;
    for (const Cell cell : lane_) {
      if (distance[Index(cell)] * 2 >= best && !shut[Index(cell)] && !(cell == exit_)) candidates.push_back(cell);
    }
    std::shuffle(candidates.begin(), candidates.end(), rng_);
    std::uniform_real_distribution<float> jitter(-0.15f, 0.15f);
    for (const Cell cell : candidates) {
      if (static_cast<int>(ghosts_.size()) == plan_.ghosts) break;
      const bool apart = std::all_of(ghosts_.begin(), ghosts_.end(), [&](const Ghost& g) { return Manhattan(g.at, cell) >= 3; });
      if (!apart) continue;
      Ghost g;
      g.at = cell;
      g.speed = std::max(1.5f, plan_.ghostSpeed + jitter(rng_));
      g.bombs = static_cast<int>(ghosts_.size()) < plan_.bombers;
      g.look = (plan_.season * 2 + static_cast<int>(ghosts_.size())) % 6 + 1;
      ghosts_.push_back(g);
      keep[Index(cell)] = true;
    }
    return static_cast<int>(ghosts_.size()) == plan_.ghosts;
  }

  const char* refusal_ = "";
  const Plan& plan_;
  std::mt19937& rng_;
  int w_, h_;
  std::vector<int> cells_;
  Cell start_, exit_;
  std::vector<Cell> lane_;
  std::vector<Ghost> ghosts_;
  std::vector<std::pair<Cell, Cell>> passages_;
};

// Tiled's own layout, with a tile layer's cells a row to a line.
std::string Format(const Json& map, int width) {
  std::string text = map.dump(1);
  std::string out;
  std::istringstream lines(text);
  std::string line;
  bool inData = false;
  int column = 0;
  std::string indent;
  while (std::getline(lines, line)) {
    if (!inData && line.find("\"data\": [") != std::string::npos) {
      inData = true;
      column = 0;
      indent = line.substr(0, line.find('"')) + " ";
      out += line + "\n";
      continue;
    }
    if (inData) {
      const size_t first = line.find_first_not_of(' ');
      std::string value = line.substr(first);
      if (value[0] == ']') {
        inData = false;
        out += "\n" + line + "\n";
        continue;
      }
      if (column == 0) out += indent;
      out += value;
      if (++column == width) {
        column = 0;
        if (value.back() == ',') out += "\n";
      } else {
        if (value.back() == ',') out += " ";
      }
      continue;
    }
    out += line + "\n";
  }
  return out;
}

}  // namespace

namespace {

constexpr int kPlaytestDraws = 60;    // draws played before the nearest is taken
constexpr double kTrialSeconds = 240;

// How a draw is tried: with seeds 1..seeds, and won at least leastWins times
// (no level is won less often). Season 3 sits near the middle of the curve,
// where a level chosen on few seeds is one that was lucky on them: it is
// tried on four times as many.
// A draw of season 3 that lies in its band on those seeds is played again on
// three times as many others (81..320), and kept only when it lies near the
// band there too (within `confirmSlack`): chosen among many draws on the same
// seeds, the one in the band is mostly one that was lucky on them, and only
// the second round says how often a player wins it. On 80 seeds that round
// let through levels won 49% to 77% of the time on new seeds.
struct Trial {
  int seeds, leastWins;
  int confirmSeeds;     // 0: no second round
  double confirmSlack;
};
Trial TrialFor(int index) { return index / 22 < 2 ? Trial{20, 9, 0, 0.0} : Trial{80, 43, 240, 0.03}; }

// The share of the bot's tries a level should be won in, by its place on the
// whole road: nearly always at first, about half of the time at the end.
std::pair<double, double> WinBand(int index) {
  const double t = static_cast<double>(index % 22) / 21.0;  // along its season
  switch (index / 22) {
    case 0: return {0.95, 1.0};
    case 1: return {0.82 - 0.08 * t, 0.9 - 0.08 * t};
    default: return {0.62 - 0.02 * t, 0.68 - 0.02 * t};
  }
}

struct Playtest {
  int wins = 0;
  double medianSeconds = 0;
};

Playtest PlayWithBot(const std::filesystem::path& map, const std::filesystem::path& work, int firstSeed, int seeds) {
  Playtest result;
  std::vector<double> times;
  const std::string store = (work / "prefs.db").string();
  for (int seed = firstSeed; seed < firstSeed + seeds; ++seed) {
    for (const char* tail : {"", "-wal", "-shm"}) std::filesystem::remove(store + tail);
    const gb::BotTrial trial = gb::PlayLevelWithBot(map.string(), static_cast<uint64_t>(seed), kTrialSeconds, store, gb::kPersonReaction);
    if (trial.end == gb::BotTrial::End::kWon) times.push_back(trial.seconds);
  }
  result.wins = static_cast<int>(times.size());
  std::sort(times.begin(), times.end());
  if (!times.empty()) result.medianSeconds = times[times.size() / 2];
  return result;
}

// Left alone for a minute, a level keeps half its ghosts and its exit shut
// (bombing ghosts must not clear it by themselves).
bool PlaysOnlyWhenPlayed(const std::filesystem::path& map, const std::filesystem::path& work) {
  const std::string store = (work / "prefs.db").string();
  for (const char* tail : {"", "-wal", "-shm"}) std::filesystem::remove(store + tail);
  const gb::IdleTrial idle = gb::LeaveLevelIdle(map.string(), 1, 60, store);
  return idle.fault.empty() && idle.ghosts > 0 && idle.ghostsLeft * 2 >= idle.ghosts && !idle.exitOpen;
}

// Draws a level until one passes the checker and, when playtesting, until the
// bot wins it about as often as its place on the curve asks (and at least
// twice); with none in the band after a number of draws, the nearest. A level
// whose every draw plays itself, or is won less often than its band asks, is
// drawn again with a bomber fewer; one of season 3 whose every draw is won
// more often, with a plain ghost more.
bool MakeLevel(int index, const std::filesystem::path& dir, bool playtest, const std::filesystem::path& work) {
  Plan plan = PlanFor(index);
  const std::filesystem::path path = dir / (plan.Key() + ".tmj");
  const auto [low, high] = WinBand(index);
  const Trial trial = TrialFor(index);
  std::string best;
  double bestMiss = 1e9;
  Playtest bestTest;
  int bestSeeds = trial.seeds;  // the round its figure comes from
  double bestShare = 0;
  int played = 0;
  std::string lastRefusal;
  std::map<std::string, int> refusals;  // why draws were refused, for a level none passes
  // Each draw is written where the level goes, for the checker to read; the
  // map that was there comes back when no draw passes.
  std::string before;
  const bool existed = std::filesystem::exists(path);
  if (existed) before = std::string(std::istreambuf_iterator<char>(std::ifstream(path).rdbuf()), {});
  constexpr int kAttempts = 3000;  // for each number of bombers and ghosts
  for (int attempt = 0; attempt < 3 * kAttempts; ++attempt) {
    if (attempt > 0 && attempt % kAttempts == 0) {
      // Where no draw passed (the bombers cleared each one by themselves),
      // or every one that did is won less often than its band asks, the
      // level has one bomber fewer; where every one is won more often, in
      // season 3, a plain ghost more. A special level keeps the ghosts its
      // title names.
      const bool offBand = played > 0 && bestMiss > 0.0, tooHard = offBand && bestShare < low;
      if (offBand && !tooHard && plan.season == 3 && !plan.title[0] && plan.ghosts < 12) {
        ++plan.ghosts;
      } else if ((played > 0 && !tooHard) || plan.bombers <= 1 || plan.title[0]) {
        break;
      } else {
        --plan.bombers;
      }
      played = 0;
    }
    std::mt19937 rng(static_cast<unsigned>(7919 * (index + 1) + 104729 * attempt));
    Maze maze(plan, rng);
    if (!maze.Draw()) {
      lastRefusal = std::string("the draw: ") + maze.refusal();
      ++refusals[lastRefusal];
      continue;
    }
    const std::string text = Format(maze.ToJson(), plan.width);
    std::ofstream(path) << text;
    if (const auto problems = gb::level::CheckLevelFile(path.string()); !problems.empty()) {
      lastRefusal = problems.front();
      ++refusals[lastRefusal.substr(lastRefusal.find(": ") + 2, 24)];
      continue;
    }
    if (!PlaysOnlyWhenPlayed(path, work)) {
      lastRefusal = "it plays itself when left alone";
      ++refusals[lastRefusal];
      continue;
    }
    if (!playtest) return true;
    Playtest test = PlayWithBot(path, work, 1, trial.seeds);
    int seeds = trial.seeds;
    const auto missOf = [&](const Playtest& t, int leastWins, double slack) {
      const double share = static_cast<double>(t.wins) / seeds;
      return t.wins < leastWins ? 1.0 + (leastWins - t.wins) : std::max({0.0, low - slack - share, share - high - slack});
    };
    double miss = missOf(test, trial.leastWins, 0.0);
    if (miss == 0.0 && trial.confirmSeeds > 0) {
      test = PlayWithBot(path, work, trial.seeds + 1, trial.confirmSeeds);
      seeds = trial.confirmSeeds;
      // Off the band there: near, but after every draw that held in both rounds.
      miss = missOf(test, 0, trial.confirmSlack);
      if (miss > 0.0) miss += 1e-3;
    }
    if (miss < bestMiss) {
      bestMiss = miss;
      best = text;
      bestTest = test;
      bestSeeds = seeds;
      bestShare = static_cast<double>(test.wins) / seeds;
    }
    if (miss == 0.0) break;
    // Enough draws of this plan: on to the next (a bomber fewer or a ghost more), where that is asked.
    if (++played >= kPlaytestDraws) attempt = (attempt / kAttempts + 1) * kAttempts - 1;
  }
  if (playtest && !best.empty()) {
    std::ofstream(path) << best;
    std::printf("%s: won %d of %d (median %.0f s)\n", plan.Key().c_str(), bestTest.wins, bestSeeds, bestTest.medianSeconds);
    return bestTest.wins * trial.seeds >= trial.leastWins * bestSeeds;
  }
  if (existed) std::ofstream(path) << before;
  else std::filesystem::remove(path);
  std::fprintf(stderr, "%s: no draw passed the checker (the last: %s)\n", path.string().c_str(), lastRefusal.c_str());
  for (const auto& [why, count] : refusals) std::fprintf(stderr, "  %4d %s\n", count, why.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool playtest = true;
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::string dirName, only;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--no-playtest") playtest = false;
    else if (args[i] == "--jobs" && i + 1 < args.size()) jobs = std::max(1, std::atoi(args[++i].c_str()));
    else if (args[i] == "--only" && i + 1 < args.size()) only = args[++i];
    else if (dirName.empty() && args[i][0] != '-') dirName = args[i];
    else dirName.clear(), args.clear();
  }
  if (dirName.empty()) {
    std::fprintf(stderr, "usage: gridblast_levels [--no-playtest] [--jobs J] [--only PREFIX] DIR\n");
    return 2;
  }
  gb::Debug::SetEcho(false);
  const std::filesystem::path dir = dirName;
  // Levels are drawn in J processes at once, each with a store of its own.
  std::vector<pid_t> children;
  for (int j = 0; j < jobs; ++j) {
    const pid_t pid = fork();
    if (pid == 0) {
      const std::filesystem::path work = std::filesystem::temp_directory_path() / ("gridblast_levels." + std::to_string(getpid()));
      std::filesystem::create_directories(work);
      bool ok = true;
      for (int index = j; index < gb::prefs::kLevelCount; index += jobs) {
        if (PlanFor(index).Key().rfind(only, 0) != 0) continue;  // --only: the levels whose keys start so
        ok = MakeLevel(index, dir, playtest, work) && ok;
      }
      std::filesystem::remove_all(work);
      std::fflush(stdout);
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  bool ok = true;
  for (const pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return ok ? 0 : 1;
}
