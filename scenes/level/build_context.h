#pragma once
// What the parts of a level's build share: the map, the templates made for
// it, and the objects later parts hang their pieces on. Each part of a level
// has its file in this folder; level_scene.cpp calls them in order.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/screen_file.h"
#include "platform/render/camera.h"
#include "scenes/level/level_map.h"

namespace gb {

class BombController;
class GameManager;
class Tilemap;

namespace level {

// Drawing order of the world, back to front.
inline constexpr int kFloorOrder = 0;
inline constexpr int kDecorationOrder = 1;
inline constexpr int kWallOrder = 2;
inline constexpr int kEffectOrder = 3;
inline constexpr int kItemOrder = 4;
inline constexpr int kBombOrder = 6;
inline constexpr int kBlastOrder = 7;
inline constexpr int kGhostOrder = 9;
inline constexpr int kPlayerOrder = 10;

// "season2/wall": a sprite of the season's palette.
inline std::string SeasonSprite(int season, const std::string& role) {
  return "season" + std::to_string(season) + "/" + role;
}

// Where a level's on-screen controls sit. Thumbs hold a phone by its sides,
// so players 1 and 2 have a gutter each at the left and right edges, and a
// third and fourth player a strip at the bottom and the top; the maze is
// fitted into what the controls leave free, on any screen shape.
inline constexpr float kGutter = 160;  // logical pixels
inline constexpr float kStrip = 150;
inline constexpr float kBar = 56;  // with several players: the level's own bar at the top

struct ControlPlace {
  Vector2 zoneMin, zoneMax;           // the joystick's zone, in fractions of the screen
  Vector2 stickAnchor, stickOffset;   // where the stick rests: a point of the zone, moved
  Vector2 bombAnchor, bombOffset;     // the bomb button's centre: a point of the screen, moved
};
ControlPlace ControlPlaceFor(int index, int players);  // players.cpp
Insets MazeInsets(int players);                        // players.cpp

struct Templates {
  Prefab bomb, explosion, destruction;
  std::vector<Prefab> powerUps;
};

struct LevelBuild {
  const LevelMap& map;
  Templates templates;
  Tilemap* blocks = nullptr;
  std::vector<Ref<AudioSource>> blastSounds;
  // What shows over the maze: the level's screen file and its variant.
  std::shared_ptr<const ScreenFile> screen;
  std::string variant;
  GameObject* canvas = nullptr;
  GameManager* manager = nullptr;
};

// The level screen's variant for a map: "level1" to "level4" for a story
// level of that many players, "match2" and "match3" for a match.
std::string ScreenVariant(const LevelMap& map);  // hud.cpp

// The map properties that set the destruction effect of the level's blocks
// (how long the rubble lasts, how often it leaves a power-up); every other
// map property sets the level manager.
inline const std::initializer_list<std::string_view> kRubbleProperties = {"destructionTime", "itemSpawnChance"};

// The parts, in the order a level is built.
Templates MakeTemplates(const LevelMap& map);    // templates.cpp
void BuildSounds(LevelBuild& build);             // sounds.cpp
void BuildMaze(LevelBuild& build);               // maze.cpp: camera, floor, walls, blocks, decoration
void BuildManager(LevelBuild& build);            // hud.cpp: the language and the level's screen
void BuildPlayers(LevelBuild& build);            // players.cpp: players, their joysticks and bomb buttons
void BuildExit(LevelBuild& build);               // maze.cpp
void BuildGhosts(LevelBuild& build);             // ghosts.cpp: ghosts, junction nodes, passages
void BuildHud(LevelBuild& build);                // hud.cpp: the level's number and idea, badges, stats, hints
void BuildMatch(LevelBuild& build);              // match.cpp: a match's bots and referee

// Bombs for a player or a ghost: the level's templates, blocks and blast sounds.
void ArmBombs(LevelBuild& build, BombController& bombs);  // players.cpp

// What a map's ghost objects set, checked without a scene.
bool CheckGhostValues(const LevelMap& map, std::string& error);  // ghosts.cpp

// Sets every property of a map object (or the map) on the first of targets
// that has a field of that name; skip names properties the builder reads
// itself. False, with error "WHERE: what is wrong", on a property no target
// has or a value its field refuses.
bool ApplyProperties(const std::vector<MapProperty>& properties, const std::vector<Component*>& targets,
                     const std::string& where, std::initializer_list<std::string_view> skip, std::string& error);

}  // namespace level
}  // namespace gb
