// gridblast_levels DIR: draws the 66 story levels, "Season1.1.1.tmj" to
// "Season3.2.11.tmj", into DIR as Tiled maps that use the tileset beside
// them. The maps in assets/levels were drawn by this tool once and are kept
// as they are: a designer edits them in Tiled, and running the tool again
// overwrites those edits.
//
// Each level comes from its own fixed seed, so a run draws the same maps.
// The curve, from the first level to the last:
// - season 1: small mazes (11x9 to 15x11), one to three slow ghosts, rubble
//   that often leaves power-ups, short chases;
// - season 2: larger mazes (15x11 to 17x13) with passages through the
//   outer wall, up to four faster ghosts, longer chases;
// - season 3: the largest mazes (17x13 to 19x15), up to five fast ghosts,
//   some of which drop bombs.
// Every map is run through the level checker before it is written; a draw
// the checker refuses is drawn again from the next seed.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

// What a level asks of its player, from its place on the curve.
struct Plan {
  int season = 1, part = 1, number = 1;
  int width = 11, height = 9;
  int ghosts = 1;
  int bombers = 0;
  float ghostSpeed = 2.0f;
  float scatter = 7.0f, chase = 5.0f;
  float blockDensity = 0.4f;
  float itemChance = 0.5f;
  float pillarGaps = 0.0f;  // share of pillars left out, for open squares
  float extraWalls = 0.0f;  // share of pillar gaps walled up
  int passagePairs = 0;
  int lanes = 2;  // block-free corridors the ghosts roam
  int reward = 10, penalty = 5;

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
      p.ghostSpeed = lerp(2.0f, 3.0f);
      p.scatter = 7.0f;
      p.chase = lerp(4.0f, 8.0f);
      p.blockDensity = lerp(0.35f, 0.45f);
      p.itemChance = 0.5f;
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
      p.ghostSpeed = lerp(3.0f, 3.6f);
      p.scatter = 6.0f;
      p.chase = lerp(10.0f, 15.0f);
      p.blockDensity = lerp(0.45f, 0.55f);
      p.itemChance = 0.4f;
      p.pillarGaps = 0.1f;
      p.extraWalls = lerp(0.1f, 0.15f);
      p.passagePairs = t < 0.5f ? 1 : 2;
      p.lanes = step(2, 4);
      p.reward = 20 + step(0, 15);
      p.penalty = 10;
      break;
    default:
      p.width = Odd(step(17, 19));
      p.height = Odd(step(13, 15));
      p.ghosts = step(3, 5);
      p.bombers = step(1, 2);
      p.ghostSpeed = lerp(3.4f, 4.0f);
      p.scatter = 5.0f;
      p.chase = lerp(15.0f, 20.0f);
      p.blockDensity = lerp(0.5f, 0.6f);
      p.itemChance = 0.35f;
      p.pillarGaps = 0.12f;
      p.extraWalls = lerp(0.12f, 0.18f);
      p.passagePairs = 2;
      p.lanes = step(3, 5);
      p.reward = 35 + step(0, 15);
      p.penalty = 15;
      break;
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
    start_ = {1, h_ - 2};
    DrawWalls();
    if (!Connected()) return false;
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
        else if (d <= 4) shut[Index(cell)] = true;  // the ghosts cannot walk in at once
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
    if (!PlaceGhosts(distance, keep, shut)) return false;
    std::uniform_real_distribution<float> chance(0.0f, 1.0f);
    for (int r = 0; r < h_; ++r) {
      for (int c = 0; c < w_; ++c) {
        const Cell cell{c, r};
        if (At(cell) == kWall || keep[Index(cell)]) continue;
        if (shut[Index(cell)] || chance(rng_) < plan_.blockDensity) At(cell) = kBlock;
      }
    }
    return true;
  }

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
      properties.push_back(Property("chaseDuration", "float", plan_.chase));
      properties.push_back(Property("initialBehavior", "string", "scatter"));
      properties.push_back(Property("look", "int", g.look));
      properties.push_back(Property("scatterDuration", "float", plan_.scatter));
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
    map["properties"] = Json::array({Property("itemSpawnChance", "float", plan_.itemChance),
                                     Property("keyName", "string", plan_.Key()),
                                     Property("season", "int", plan_.season),
                                     Property("valueZaKonecMisii", "int", plan_.reward),
                                     Property("valueZaLose", "int", plan_.penalty)});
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

  void DrawWalls() {
    std::uniform_real_distribution<float> chance(0.0f, 1.0f);
    // The outer wall and a pillar on every even cell, drawn on the left half
    // and mirrored, so a maze reads as designed.
    const int half = w_ / 2;
    for (int r = 0; r < h_; ++r) {
      for (int c = 0; c <= half; ++c) {
        int kind = kFloor;
        if (r == 0 || c == 0 || r == h_ - 1) kind = kWall;
        else if (r % 2 == 0 && c % 2 == 0) kind = chance(rng_) < plan_.pillarGaps && !NearStart({c, r}) ? kFloor : kWall;
        else if ((r % 2 == 0) != (c % 2 == 0) && chance(rng_) < plan_.extraWalls && !NearStart({c, r})) kind = kWall;
        At({c, r}) = kind;
        At({w_ - 1 - c, r}) = kind;
      }
    }
  }

  bool NearStart(Cell c) const { return Manhattan(c, start_) <= 3; }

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
      if (made >= plan_.lanes + static_cast<int>(passages_.size())) break;
      const int length = row ? w_ : h_;
      for (int i = 1; i < length - 1; ++i) {
        const Cell cell = row ? Cell{i, at} : Cell{at, i};
        if (At(cell) == kWall || shut[Index(cell)] || Manhattan(cell, start_) <= 4) continue;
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

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gridblast_levels DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  for (int index = 0; index < 66; ++index) {
    const Plan plan = PlanFor(index);
    const std::filesystem::path path = dir / (plan.Key() + ".tmj");
    bool written = false;
    for (int attempt = 0; attempt < 200 && !written; ++attempt) {
      std::mt19937 rng(static_cast<unsigned>(7919 * (index + 1) + 104729 * attempt));
      Maze maze(plan, rng);
      if (!maze.Draw()) continue;
      std::ofstream(path) << Format(maze.ToJson(), plan.width);
      const std::vector<std::string> problems = gb::level::CheckLevelFile(path.string());
      if (problems.empty()) {
        written = true;
      } else if (attempt == 199) {
        for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
      }
    }
    if (!written) {
      std::fprintf(stderr, "%s: no draw passed the checker\n", path.string().c_str());
      return 1;
    }
    std::printf("%s\n", path.string().c_str());
  }
  return 0;
}
