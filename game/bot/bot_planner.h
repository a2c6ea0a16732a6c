#pragma once
// The bot's mind, apart from any scene: what it sees of a level in one frame
// (the maze, bombs and how long they have, blasts, ghosts and where they
// head, power-ups, the exit) and what it does about it (the way to push the
// stick, whether to press the bomb button). Pure, so a grid drawn in a test
// shows what it decides.
//
// Its rules, most urgent first:
// - it never stands where a blast will be, nor where a ghost can reach it
//   first: it leaves for the nearest cell that is safe, along a way whose
//   cells are clear while it crosses them;
// - it lays a bomb where the blast would hit blocks or ghosts, and only when
//   a way out of that blast stays open;
// - it walks to the exit once it shows, to a power-up close by, or to the
//   best cell to bomb from; with no block left it waits for the ghosts at a
//   few cells' distance and bombs them as they come into line.

#include <optional>
#include <vector>

#include "platform/core/math.h"

namespace gb::bot {

enum class Ground : unsigned char { kOpen, kWall, kBlock };

struct View {
  // The maze, world cells from (minX, minY), width x height of them.
  int minX = 0, minY = 0, width = 0, height = 0;
  std::vector<Ground> ground;
  // The cells that were open when the level began, laid out as ground:
  // ghosts turn only where the maze let them then, so these are their ways.
  // Empty: the open cells of now.
  std::vector<bool> ghostWay;

  // The bot's own player.
  Vector2 me;
  Vector2 moving;           // the way it walks now (zero: standing)
  float speed = 5.0f;       // cells a second
  int radius = 1;           // of its blasts
  int bombsLeft = 1;
  float fuse = 3.0f;        // seconds from laying a bomb to its blast
  float blastSeconds = 1.0f;

  struct Bomb {
    Vector2Int cell;
    float explodesIn = 0;  // seconds
    int radius = 1;
  };
  std::vector<Bomb> bombs;
  struct Blast {
    Vector2Int cell;
    float endsIn = 0;
  };
  std::vector<Blast> blasts;
  struct Ghost {
    Vector2 at;
    Vector2 heading;  // zero while it dies
    float speed = 3.0f;
  };
  std::vector<Ghost> ghosts;
  // The "ghosts" are rival players (a match): touching one does no harm,
  // and one standing still is as good a target as one walking.
  bool harmless = false;
  std::vector<Vector2Int> items;
  std::vector<Vector2Int> passages;  // mouths: the bot walks round them
  std::optional<Vector2Int> exit;    // once it shows

  Ground At(Vector2Int c) const;
  bool Inside(Vector2Int c) const { return c.x >= minX && c.y >= minY && c.x < minX + width && c.y < minY + height; }
};

struct Decision {
  Vector2 stick;      // one of the four ways, or zero
  bool bomb = false;  // press the bomb button this frame
  std::optional<Vector2Int> goal;
  const char* why = "";  // what it is about, for a person watching the dump
};

// What the bot remembers from frame to frame: the goal it walks to, so it
// does not waver between two of equal worth.
struct Memory {
  std::optional<Vector2Int> goal;
  float goalWorth = 0;
};

Decision Decide(const View& view, Memory& memory);

}  // namespace gb::bot
