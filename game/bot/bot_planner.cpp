#include "game/bot/bot_planner.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <queue>

namespace gb::bot {
namespace {

constexpr Vector2Int kWays[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
constexpr float kMargin = 0.15f;    // seconds of room around every blast it walks past
constexpr float kGhostPass = 0.3f;  // it crosses a cell this long before a ghost could be there
constexpr float kGhostStay = 1.2f;  // and waits only where no ghost can come sooner than this
constexpr float kExitDash = 0.6f;  // seconds to the exit that it runs even under threat
constexpr float kNever = std::numeric_limits<float>::infinity();
constexpr float kCentred = 0.12f;   // how far off a lane's middle it may turn
// The body's next step is already set by the stick of the frame before; what
// the bot decides now moves it from there. It steers by where that step
// takes the player.
constexpr float kLag = 1.0f / 60.0f;
// A body this far off its cell's middle reaches into the next cell far
// enough for a blast there to catch it.
constexpr float kReach = 0.1f;
constexpr int kSpotsTried = 8;  // bombing places weighed in full each frame

struct Interval {
  float from, to;
};

Vector2Int Round(Vector2 p) { return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))}; }
Vector2Int Add(Vector2Int a, Vector2Int b) { return {a.x + b.x, a.y + b.y}; }

// What threatens each cell: when blasts are there, and how soon a ghost can be.
struct World {
  std::vector<std::vector<Interval>> danger;
  std::vector<float> ghost;
  std::vector<float> bombUntil;  // a bomb stands in the cell until then (0: none)
};

class Planner {
 public:
  explicit Planner(const View& view) : v_(view), me_(Round(view.me)) {
    const size_t n = static_cast<size_t>(v_.width * v_.height);
    now_.danger.resize(n);
    now_.bombUntil.assign(n, 0.0f);
    mouth_.assign(n, false);
    cleared_.assign(n, false);
    for (const Vector2Int m : v_.passages) {
      if (v_.Inside(m)) mouth_[Index(m)] = true;
    }
    cell_ = v_.speed > 0 ? 1.05f / v_.speed : 1.0f;
    ahead_ = {v_.me.x + v_.moving.x * v_.speed * kLag, v_.me.y + v_.moving.y * v_.speed * kLag};
    ghostWays_.resize(n);
    for (size_t k = 0; k < n; ++k) ghostWays_[k] = GhostWay(static_cast<int>(k));
    MarkBombs();
    now_.ghost = GhostTimes(now_.bombUntil);
  }

  Decision Decide(Memory& memory) {
    Decision d;
    if (!v_.Inside(me_)) return d;
    const int here = Index(me_);

    // Bomb here and now, when it hits something and a way out stays open.
    // (A place chosen to catch the ghosts on their ways counts when it is the goal.)
    const bool atGoal = memory.goal && *memory.goal == me_;
    if (v_.bombsLeft > 0 && now_.bombUntil[here] == 0 && Centred() && (Worth(me_) > 0 || (atGoal && Worth(me_, true) > 0))) {
      const World after = WithBomb(me_, v_.fuse);
      const Reach out = Search(me_, 0.0f, after, true);
      if (const auto to = Best(out, [&](int i, float t) { return StayWorth(after, i, t); })) {
        d.bomb = true;
        d.why = "bomb";
        memory.goal.reset();
        return Steer(d, out, *to);
      }
    }

    const Reach reach = Search(me_, 0.0f, now_, false);
    // Where a blast or a ghost will come, it gets clear first, as a careful
    // person does, unless the exit is a step away: going about its business
    // on the way out is how a bot walks into a blast it meant to pass.
    const bool threatened = !SafeToStay(now_, here, 0.0f);
    if (threatened && (!v_.exit || !v_.Inside(*v_.exit) || reach.time[Index(*v_.exit)] > kExitDash)) {
      if (const auto out = Best(reach, [&](int i, float t) { return StayWorth(now_, i, t); })) {
        d.why = "escape";
        memory.goal.reset();
        return Steer(d, reach, *out);
      }
    }
    if (v_.exit && v_.Inside(*v_.exit) && reach.time[Index(*v_.exit)] < kNever) {
      d.why = "exit";
      return Steer(d, reach, Index(*v_.exit));
    }

    // A power-up close by.
    std::optional<int> item;
    for (const Vector2Int c : v_.items) {
      if (!v_.Inside(c)) continue;
      const int i = Index(c);
      if (reach.time[i] < 6.0f && SafeToStay(now_, i, reach.time[i]) && (!item || reach.time[i] < reach.time[*item])) {
        item = i;
      }
    }
    if (item) {
      d.why = "power-up";
      return Steer(d, reach, *item);
    }

    if (const auto spot = BombingPlace(reach, memory)) {
      d.why = "to a bombing place";
      return Steer(d, reach, *spot);
    }
    memory.goal.reset();

    // Where it stands a blast will come, or a ghost: away, to the nearest
    // cell that stays safe; with none, out of the blasts where a ghost comes
    // last.
    if (!SafeToStay(now_, here, 0.0f)) {
      if (const auto out = Best(reach, [&](int i, float t) { return StayWorth(now_, i, t); })) {
        d.why = "escape";
        return Steer(d, reach, *out);
      }
      d.why = "cornered";
      if (const auto out = Best(reach, [&](int i, float t) { return LastResort(now_, i, t); })) return Steer(d, reach, *out);
      return Steer(d, reach, here);
    }

    // Nothing left to blast but ghosts: close on them as far as is safe. A
    // chasing ghost then comes towards the bot, across the lines it bombs.
    if (!v_.ghosts.empty()) {
      const auto wait = Best(reach, [&](int i, float t) {
        if (!SafeToStay(now_, i, t)) return -kNever;
        const Vector2Int c = CellOf(i);
        float nearest = kNever;
        for (const View::Ghost& g : v_.ghosts) {
          nearest = std::min(nearest, std::abs(g.at.x - static_cast<float>(c.x)) + std::abs(g.at.y - static_cast<float>(c.y)));
        }
        return -nearest - t * 0.2f + 0.2f * static_cast<float>(WaysOut(i));
      });
      if (wait) {
        d.why = "waiting for ghosts";
        return Steer(d, reach, *wait);
      }
    }
    d.why = "idle";
    return Steer(d, reach, here);
  }

 private:
  struct Reach {
    std::vector<float> time;  // when the bot can be there; kNever: not at all
    std::vector<int> from;    // the cell before, on the way there
  };

  int Index(Vector2Int c) const { return (c.y - v_.minY) * v_.width + (c.x - v_.minX); }
  // How far a cell lies from the maze's middle (squared, in half cells).
  float OffMiddle(int i) const {
    const int x = 2 * (i % v_.width) - (v_.width - 1), y = 2 * (i / v_.width) - (v_.height - 1);
    return static_cast<float>(x * x + y * y);
  }
  Vector2Int CellOf(int i) const { return {v_.minX + i % v_.width, v_.minY + i / v_.width}; }
  Ground At(Vector2Int c) const { return v_.At(c); }
  bool GhostWay(int i) const {
    if (!v_.ghostWay.empty()) return v_.ghostWay[static_cast<size_t>(i)] && v_.ground[static_cast<size_t>(i)] != Ground::kWall;
    return v_.ground[static_cast<size_t>(i)] == Ground::kOpen;
  }

  bool Centred() const {
    return std::abs(v_.me.x - static_cast<float>(me_.x)) < 0.15f && std::abs(v_.me.y - static_cast<float>(me_.y)) < 0.15f;
  }

  // The neighbour cells the body reaches into, off its cell's middle.
  std::vector<int> Overlapped() const {
    std::vector<int> cells;
    const float fx = v_.me.x - static_cast<float>(me_.x), fy = v_.me.y - static_cast<float>(me_.y);
    if (std::abs(fx) > kReach) {
      const Vector2Int n{me_.x + (fx > 0 ? 1 : -1), me_.y};
      if (v_.Inside(n)) cells.push_back(Index(n));
    }
    if (std::abs(fy) > kReach) {
      const Vector2Int n{me_.x, me_.y + (fy > 0 ? 1 : -1)};
      if (v_.Inside(n)) cells.push_back(Index(n));
    }
    return cells;
  }

  // The cells a blast from c reaches. Blocks that an earlier blast clears
  // count as gone.
  std::vector<Vector2Int> Line(Vector2Int c, int radius, std::vector<Vector2Int>* hit = nullptr) const {
    std::vector<Vector2Int> cells{c};
    for (const Vector2Int way : kWays) {
      Vector2Int at = c;
      for (int k = 0; k < radius; ++k) {
        at = Add(at, way);
        if (!v_.Inside(at)) break;
        const Ground g = At(at);
        if (g == Ground::kWall) break;
        if (g == Ground::kBlock && !cleared_[Index(at)]) {
          if (hit) hit->push_back(at);
          break;
        }
        cells.push_back(at);
      }
    }
    return cells;
  }

  void AddBlast(World& world, Vector2Int c, int radius, float explodesIn) const {
    for (const Vector2Int at : Line(c, radius)) {
      world.danger[Index(at)].push_back({explodesIn - kMargin, explodesIn + v_.blastSeconds + kMargin});
    }
    float& until = world.bombUntil[Index(c)];
    until = std::max(until, explodesIn + v_.blastSeconds);
  }

  // The world with one more bomb of its own, laid at c to go off in that
  // many seconds; the ghosts cannot walk through it before.
  World WithBomb(Vector2Int c, float explodesIn) const {
    World world = now_;
    AddBlast(world, c, v_.radius, explodesIn);
    world.ghost = GhostTimes(world.bombUntil);
    return world;
  }

  void MarkBombs() {
    for (const View::Blast& b : v_.blasts) {
      if (v_.Inside(b.cell)) now_.danger[Index(b.cell)].push_back({-1.0f, b.endsIn + kMargin});
    }
    std::vector<View::Bomb> bombs = v_.bombs;
    std::sort(bombs.begin(), bombs.end(), [](const View::Bomb& a, const View::Bomb& b) { return a.explodesIn < b.explodesIn; });
    for (const View::Bomb& b : bombs) {
      if (!v_.Inside(b.cell)) continue;
      std::vector<Vector2Int> hit;
      Line(b.cell, b.radius, &hit);
      AddBlast(now_, b.cell, b.radius, b.explodesIn);
      for (const Vector2Int h : hit) cleared_[Index(h)] = true;
    }
  }

  // How soon a ghost could be in each cell. Ghosts keep to the ways that
  // were open when the level began (they turn only where the maze let them
  // then), and a bomb stops them until it has gone off.
  std::vector<float> GhostTimes(const std::vector<float>& bombUntil) const {
    std::vector<float> times(now_.danger.size(), kNever);
    // Ghosts of one speed are searched together: the soonest of them is what
    // a cell fears.
    std::vector<float> speeds;
    for (const View::Ghost& g : v_.ghosts) {
      const Vector2Int start = Round(g.at);
      if (!v_.Inside(start)) continue;
      if (g.heading.IsZero() || g.speed <= 0) {
        // A dying ghost stands where it is; touching it still kills.
        times[static_cast<size_t>(Index(start))] = 0.0f;
        for (const Vector2Int way : kWays) {
          const Vector2Int n = Add(start, way);
          if (v_.Inside(n)) times[static_cast<size_t>(Index(n))] = std::min(times[static_cast<size_t>(Index(n))], 0.2f);
        }
      } else if (std::find(speeds.begin(), speeds.end(), g.speed) == speeds.end()) {
        speeds.push_back(g.speed);
      }
    }
    if (speeds.empty()) return times;
    const int width = v_.width, height = v_.height;
    // Each step costs the same, so cells come off a plain queue in the order
    // of their times; only a cell a bomb holds longer waits in the heap.
    using Entry = std::pair<float, int>;
    std::vector<float> best;
    std::vector<Entry> queue;
    for (const float speed : speeds) {
      const float step = 1.0f / speed;
      best.assign(times.size(), kNever);
      queue.clear();
      size_t head = 0;
      std::priority_queue<Entry, std::vector<Entry>, std::greater<>> held;
      for (const View::Ghost& g : v_.ghosts) {
        const Vector2Int start = Round(g.at);
        if (g.speed != speed || g.heading.IsZero() || !v_.Inside(start) || best[static_cast<size_t>(Index(start))] == 0.0f) continue;
        best[static_cast<size_t>(Index(start))] = 0.0f;
        queue.push_back({0.0f, Index(start)});
      }
      while (head < queue.size() || !held.empty()) {
        Entry e;
        if (held.empty() || (head < queue.size() && queue[head] <= held.top())) {
          e = queue[head++];
        } else {
          e = held.top();
          held.pop();
        }
        const auto [t, i] = e;
        if (t > best[static_cast<size_t>(i)]) continue;
        const int x = i % width, y = i / width;
        const int next[] = {y + 1 < height ? i + width : -1, x + 1 < width ? i + 1 : -1, y > 0 ? i - width : -1,
                            x > 0 ? i - 1 : -1};
        // Half a cell of its way may be behind it already (only a ghost's
        // own cell is reached at 0).
        const float walked = t + step - (t == 0.0f ? step * 0.5f : 0.0f);
        for (const int j : next) {
          if (j < 0 || !ghostWays_[static_cast<size_t>(j)]) continue;
          const float until = bombUntil[static_cast<size_t>(j)];
          const float arrive = std::max(walked, until);
          if (arrive < best[static_cast<size_t>(j)]) {
            best[static_cast<size_t>(j)] = arrive;
            if (until > walked) {
              held.push({arrive, j});
            } else {
              queue.push_back({arrive, j});
            }
          }
        }
      }
      for (size_t k = 0; k < times.size(); ++k) times[k] = std::min(times[k], best[k]);
    }
    return times;
  }

  static bool Clear(const World& world, int i, float from, float to) {
    for (const Interval& d : world.danger[static_cast<size_t>(i)]) {
      if (d.from < to && from < d.to) return false;
    }
    return true;
  }

  bool BlastFree(const World& world, int i, float t) const {
    for (const Interval& d : world.danger[static_cast<size_t>(i)]) {
      if (d.to > t - kMargin) return false;
    }
    return true;
  }

  bool SafeToStay(const World& world, int i, float t) const {
    if (!BlastFree(world, i, t)) return false;
    // Where it stands now, the cells its body reaches into count as well.
    if (i == Index(me_) && t <= 0.0f) {
      for (const int n : Overlapped()) {
        if (!Clear(world, n, -1.0f, cell_ * 1.5f)) return false;
      }
    }
    return v_.harmless || world.ghost[static_cast<size_t>(i)] - t >= kGhostStay;
  }

  // How good a cell is to wait in: safe ones first, then the nearest; the
  // further the ghosts and the more ways out, the better.
  float StayWorth(const World& world, int i, float t) const {
    if (!SafeToStay(world, i, t)) return -kNever;
    return -t + std::min(world.ghost[static_cast<size_t>(i)] - t, 4.0f) * 0.5f + 0.3f * static_cast<float>(WaysOut(i));
  }

  // With no safe cell: out of every blast, where a ghost comes last.
  float LastResort(const World& world, int i, float t) const {
    if (!BlastFree(world, i, t)) return -kNever;
    return std::min(world.ghost[static_cast<size_t>(i)] - t, 6.0f) + 0.3f * static_cast<float>(WaysOut(i)) - 0.1f * t;
  }

  int WaysOut(int i) const {
    int ways = 0;
    for (const Vector2Int way : kWays) ways += At(Add(CellOf(i), way)) == Ground::kOpen;
    return ways;
  }

  bool Walkable(Vector2Int c, const World& world, Vector2Int start) const {
    if (!v_.Inside(c) || At(c) != Ground::kOpen || mouth_[Index(c)]) return false;
    return c == start || world.bombUntil[static_cast<size_t>(Index(c))] == 0;
  }

  // Where the bot can be, and when, from start at t0, crossing each cell
  // while no blast is there and before any ghost.
  Reach Search(Vector2Int start, float t0, const World& world, bool /*fromBomb*/) const {
    Reach r{std::vector<float>(world.danger.size(), kNever), std::vector<int>(world.danger.size(), -1)};
    r.time[Index(start)] = t0;
    std::deque<Vector2Int> open{start};
    while (!open.empty()) {
      const Vector2Int c = open.front();
      open.pop_front();
      const float t = r.time[Index(c)] + cell_;
      for (const Vector2Int way : kWays) {
        const Vector2Int n = Add(c, way);
        if (!Walkable(n, world, start)) continue;
        const int i = Index(n);
        if (r.time[i] != kNever) continue;
        if (!Clear(world, i, t - cell_ * 0.5f - kMargin, t + cell_ * 0.5f + kMargin)) continue;
        if (!v_.harmless && world.ghost[static_cast<size_t>(i)] < t + kGhostPass) continue;
        r.time[i] = t;
        r.from[i] = Index(c);
        open.push_back(n);
      }
    }
    return r;
  }

  template <class Score>
  std::optional<int> Best(const Reach& reach, Score score) const {
    // In a match, of cells that score alike the one nearer the middle of the
    // maze: a choice that looks the same from every start, so that a bot in
    // one slot plays as it would in another. (Elsewhere the first found.)
    std::optional<int> best;
    float bestScore = -kNever, bestOff = kNever;
    for (int i = 0; i < static_cast<int>(reach.time.size()); ++i) {
      if (reach.time[i] == kNever) continue;
      const float s = score(i, reach.time[i]);
      if (s < bestScore) continue;
      const float off = v_.harmless ? OffMiddle(i) : 0.0f;
      if (s > bestScore || (best && off < bestOff)) {
        bestScore = s;
        bestOff = off;
        best = i;
      }
    }
    return best;
  }

  // The best cell to bomb from: what a bomb there hits, less the time to get
  // there, among those with a way out of its blast.
  // With nothing else to hit, lines the ghosts will cross count too.
  std::optional<int> BombingPlace(const Reach& reach, Memory& memory) const {
    if (const auto spot = BombingPlace(reach, memory, false)) return spot;
    return BombingPlace(reach, memory, true);
  }

  std::optional<int> BombingPlace(const Reach& reach, Memory& memory, bool ambush) const {
    if (v_.bombsLeft <= 0) return std::nullopt;
    struct Spot {
      int index;
      float worth;
    };
    std::vector<Spot> spots;
    for (int i = 0; i < static_cast<int>(reach.time.size()); ++i) {
      const float t = reach.time[i];
      if (t == kNever || now_.bombUntil[static_cast<size_t>(i)] > 0 || !Clear(now_, i, t - kMargin, t + 1.0f)) continue;
      const int worth = Worth(CellOf(i), ambush);
      if (worth > 0) spots.push_back({i, static_cast<float>(worth) * 3.0f - t});
    }
    std::sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.worth > b.worth; });
    // The goal of the last frames stays first while it is nearly as good.
    if (memory.goal && v_.Inside(*memory.goal)) {
      const int kept = Index(*memory.goal);
      for (size_t k = 0; k < spots.size(); ++k) {
        if (spots[k].index != kept) continue;
        if (spots[k].worth >= spots.front().worth - 2.0f) {
          std::rotate(spots.begin(), spots.begin() + static_cast<long>(k), spots.begin() + static_cast<long>(k) + 1);
        }
        break;
      }
    }
    for (size_t k = 0; k < spots.size() && k < kSpotsTried; ++k) {
      const Vector2Int c = CellOf(spots[k].index);
      const float t = reach.time[static_cast<size_t>(spots[k].index)];
      const World after = WithBomb(c, t + v_.fuse);
      const Reach out = Search(c, t, after, true);
      if (!Best(out, [&](int i, float when) { return StayWorth(after, i, when); })) continue;
      memory.goal = c;
      memory.goalWorth = spots[k].worth;
      return spots[k].index;
    }
    return std::nullopt;
  }

  // What a bomb at c would hit: a block is worth 1, a ghost in the blast 5,
  // one walking into its line 2, and a line across the ghosts' ways that one
  // of them can reach before the blast 1 (a ghost that runs into the bomb is
  // held there until it goes off).
  int Worth(Vector2Int c, bool ambush = false) const {
    std::vector<Vector2Int> hit;
    const std::vector<Vector2Int> line = Line(c, v_.radius, &hit);
    int worth = 0;
    for (const Vector2Int h : hit) worth += !cleared_[Index(h)];
    for (const Vector2Int at : ambush ? line : std::vector<Vector2Int>{}) {
      const float ghost = now_.ghost[static_cast<size_t>(Index(at))];
      if (GhostWay(Index(at)) && ghost > 0.5f && ghost < v_.fuse) {
        worth += 1;
        break;
      }
    }
    for (const View::Ghost& g : v_.ghosts) {
      if (g.heading.IsZero() && !v_.harmless) continue;
      const Vector2Int at = Round(g.at);
      if (std::find(line.begin(), line.end(), at) != line.end()) {
        worth += 5;
        continue;
      }
      // Coming along the line towards the bomb, near enough to meet the blast.
      const Vector2 to{static_cast<float>(c.x) - g.at.x, static_cast<float>(c.y) - g.at.y};
      const bool inLine = (at.x == c.x && g.heading.x == 0) || (at.y == c.y && g.heading.y == 0);
      const float distance = std::abs(to.x) + std::abs(to.y);
      if (inLine && to.x * g.heading.x + to.y * g.heading.y > 0 && distance <= static_cast<float>(v_.radius) + 3.0f) {
        worth += 2;
      }
    }
    return worth;
  }

  Decision& Steer(Decision& d, const Reach& reach, int goal) const {
    d.goal = CellOf(goal);
    // The first step of the way there.
    int next = goal;
    while (reach.from[static_cast<size_t>(next)] >= 0 && reach.from[static_cast<size_t>(next)] != Index(me_)) {
      next = reach.from[static_cast<size_t>(next)];
    }
    const Vector2Int to = CellOf(next);
    const float dx = static_cast<float>(me_.x) - ahead_.x, dy = static_cast<float>(me_.y) - ahead_.y;
    const float step = v_.speed / 60.0f;
    if (to == me_) {
      // There: into the middle of the cell.
      if (std::abs(dx) > std::max(0.06f, step * 0.6f)) d.stick = {dx > 0 ? 1.0f : -1.0f, 0};
      else if (std::abs(dy) > std::max(0.06f, step * 0.6f)) d.stick = {0, dy > 0 ? 1.0f : -1.0f};
      return d;
    }
    const Vector2Int way{to.x - me_.x, to.y - me_.y};
    if (way.x != 0) {
      d.stick = std::abs(dy) > kCentred ? Vector2{0, dy > 0 ? 1.0f : -1.0f} : Vector2{static_cast<float>(way.x), 0};
    } else {
      d.stick = std::abs(dx) > kCentred ? Vector2{dx > 0 ? 1.0f : -1.0f, 0} : Vector2{0, static_cast<float>(way.y)};
    }
    return d;
  }

  const View& v_;
  const Vector2Int me_;
  float cell_ = 0.2f;  // seconds to cross a cell
  Vector2 ahead_;      // where the player will be when a push of the stick moves it
  World now_;
  std::vector<bool> mouth_, cleared_;
  std::vector<char> ghostWays_;  // GhostWay of each cell, for the ghosts' searches
};

}  // namespace

Ground View::At(Vector2Int c) const {
  if (!Inside(c)) return Ground::kWall;
  return ground[static_cast<size_t>((c.y - minY) * width + (c.x - minX))];
}

Decision Decide(const View& view, Memory& memory) { return Planner(view).Decide(memory); }

}  // namespace gb::bot
