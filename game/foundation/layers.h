#pragma once
// The physics layers of the game, by number and name. The project settings
// name the engine's layers from this table; game code compares and masks by
// these numbers, so a misspelt layer cannot compile.

namespace gb::layers {

inline constexpr int kDefault = 0;
inline constexpr int kWall = 1;
inline constexpr int kBlock = 2;
inline constexpr int kPlayer = 3;
inline constexpr int kGhost = 4;
inline constexpr int kBomb = 5;
inline constexpr int kExplosion = 6;  // blast segments
inline constexpr int kExit = 7;
inline constexpr int kNode = 8;  // junction nodes of the ghosts' maze
inline constexpr int kItem = 9;  // power-ups
inline constexpr int kPassage = 10;
inline constexpr int kEffect = 11;  // destruction effects

struct Named {
  int layer;
  const char* name;
};
inline constexpr Named kAll[] = {{kDefault, "Default"}, {kWall, "Wall"},       {kBlock, "Block"},   {kPlayer, "Player"},
                                 {kGhost, "Ghost"},     {kBomb, "Bomb"},       {kExplosion, "Explosion"}, {kExit, "Exit"},
                                 {kNode, "Node"},       {kItem, "Item"},       {kPassage, "Passage"}, {kEffect, "Effect"}};

}  // namespace gb::layers
