#pragma once
// The maze, the bombs and their blasts, power-ups and the exit, at 16 x 16.

#include "tools/art/pixels.h"

namespace art {

inline constexpr int kSeasons = 3;
Pixels DrawWall(int season);
Pixels DrawBlock(int season);
Pixels DrawFloor(int season, bool alternate);
inline constexpr int kBreakFrames = 4;
Pixels DrawBlockBreak(int season, int frame);

inline constexpr int kBombFrames = 4;
Pixels DrawBomb(int frame);

inline constexpr int kBlastFrames = 5;
enum class BlastPiece { kStart, kMiddle, kEnd };
// Middle and end pieces point right; the game turns them along the line.
Pixels DrawBlast(BlastPiece piece, int frame);

enum class PowerUp { kExtraBomb, kBlastRadius, kSpeed };
inline constexpr int kPowerUpFrames = 4;
Pixels DrawPowerUp(PowerUp kind, int frame);

inline constexpr int kExitFrames = 4;
Pixels DrawExit(int frame);
// A passage's mouth: a round tunnel in the floor with a ring that turns.
inline constexpr int kPassageFrames = 4;
Pixels DrawPassage(int frame);
// A flat ring at a character's feet, white: a match tints it with the
// player's colour, so players who wear the same character stay apart.
Pixels DrawPlayerRing();
// A player's number on a round tag (1 to 4): white, with the digit and the
// edge dark, so the player's colour tints the tag and the number stays black.
Pixels DrawPlayerTag(int number);
// A chip of a broken block, in the season's block colours.
Pixels DrawChip(int season);
// The light of a blast's first frames: white, softly round.
Pixels DrawGlow();

}  // namespace art
