// The ghosts of a level, the junction nodes they turn at, and the passages
// that wrap the maze around.
//
// Map properties of a ghost object: "speed" and "initialDirection" (of its
// Movement), "scatterDuration" and "chaseDuration" (seconds, 0 to 600),
// "initialBehavior" ("none", "scatter" or "chase": switched on as well at the
// start), "look" (1 to 6: red, pink, cyan, orange, green, purple) and "bombs"
// (true: it drops bombs whenever it may).

#include <algorithm>
#include <cmath>
#include <map>

#include "game/foundation/layers.h"
#include "game/foundation/sprite_names.h"
#include "game/ghosts/ghost.h"
#include "game/ghosts/node.h"
#include "game/level/game_manager.h"
#include "game/player/bomb_controller.h"
#include "game/player/explosions.h"
#include "platform/physics/physics_world.h"
#include "scenes/level/animated_sprite.h"
#include "scenes/level/build_context.h"
#include "scenes/level/cells.h"

namespace gb::level {
namespace {

// Turns a map's ghost and passage objects into game objects, along with the nodes worked out from
// its grid. CheckGhostValues comes first: it runs ReadGhostSpec and ApplyProperties on each ghost
// and reports the first error. BuildGhosts later reads the same properties again and drops the
// errors, so it relies on that check having passed. It takes the open grid once and shares it
// between nodes and passages, then builds the ghosts in map order and adds each to the manager.
// The manager's player list must be filled by then, as ghosts take their target from it.
constexpr const char* kLooks[] = {"red", "pink", "cyan", "orange", "green", "purple"};
constexpr int kDeathFrames = 6;
// The keys ReadGhostSpec handles itself. Both ApplyProperties calls are given this list beside the
// Movement, so a new ghost property belongs here as well as in ReadGhostSpec.
const std::initializer_list<std::string_view> kGhostOwnProperties = {"scatterDuration", "chaseDuration",
                                                                     "initialBehavior", "look", "bombs"};

// What a ghost object's own properties say, checked.
struct GhostSpec {
  float scatterDuration = 7.0f;
  float chaseDuration = 20.0f;
  std::string initialBehavior = "none";
  int look = 1;
  bool bombs = false;
};

// Overwrites the defaults in spec one property at a time and stops at the first bad value, so
// after a false return spec may be half filled. Names it doesn't know pass without an error here;
// if a name occurs twice, the later value stays.
bool ReadGhostSpec(const MapObject& o, int index, GhostSpec& spec, const std::string& where, std::string& error) {
  // Without a "look" property the looks go round in map order: index 0 gives 1 (red), 5 gives 6
  // (purple), 6 gives 1 again.
  spec.look = index % 6 + 1;
  for (const MapProperty& p : o.properties) {
    const std::string at = where + ": " + p.name + ": ";
    if (p.name == "scatterDuration" || p.name == "chaseDuration") {
      double seconds = 0;
      // Written as a negated range so that NaN, which fails both comparisons, is refused too.
      if (!json::AsNumber(p.value, seconds) || !(seconds >= 0 && seconds <= 600)) {
        error = at + "a number of seconds from 0 to 600, not " + JsonKind(p.value);
        return false;
      }
      (p.name == "scatterDuration" ? spec.scatterDuration : spec.chaseDuration) = static_cast<float>(seconds);
    } else if (p.name == "initialBehavior") {
      std::string name;
      if (!FieldCodec<std::string>::FromJson(p.value, name).empty() ||
          (name != "none" && name != "scatter" && name != "chase")) {
        error = at + "one of none, scatter or chase, not " + JsonKind(p.value);
        return false;
      }
      spec.initialBehavior = name;
    } else if (p.name == "look") {
      int look = 0;
      // BuildGhost indexes kLooks with look - 1, so a value outside 1 to 6 must not get through.
      if (!FieldCodec<int>::FromJson(p.value, look).empty() || look < 1 || look > 6) {
        error = at + "a look from 1 to 6, not " + JsonKind(p.value);
        return false;
      }
      spec.look = look;
    } else if (p.name == "bombs") {
      if (!FieldCodec<bool>::FromJson(p.value, spec.bombs).empty()) {
        error = at + "true or false, not " + JsonKind(p.value);
        return false;
      }
    }
  }
  // Tested after the loop, since the two may come in either order and a missing one keeps its
  // default: scatterDuration 0 alone passes, because chaseDuration is still 20.
  if (spec.scatterDuration <= 0.0f && spec.chaseDuration <= 0.0f) {
    // Each behaviour would hand over to the other at once, every frame.
    error = where + ": scatterDuration and chaseDuration are both 0; give one of them some seconds";
    return false;
  }
  return true;
}

// Makes one child of the ghost with a renderer and its animation, both switched on or off by
// shown. BuildGhost hands the returned animation to the Movement as one of its five sprites.
AnimatedSpriteRenderer* AddGhostFacing(GameObject* ghost, const std::string& name, const std::string& look,
                                       const std::string& facing, bool shown) {
  GameObject* child = Engine::Current().CreateObject(name, ghost);
  auto* renderer = child->AddComponent<SpriteRenderer>();
  renderer->sortingOrder = kGhostOrder;
  renderer->SetEnabled(shown);
  auto* animation = child->AddComponent<AnimatedSpriteRenderer>();
  animation->player1 = 0;  // no saved skin: its own look
  const std::string base = GhostBase(look);
  // SkinSet counts from 1 and sets from 0, hence the minus one. The sprites must go into the set
  // that the component's own keyPers selects.
  SpriteSet& sprites = animation->sets[static_cast<size_t>(SkinSet(animation->keyPers) - 1)];
  const bool death = facing == "death";
  sprites.idle = Sprite::Named(SpriteIn(base, facing, death ? "0" : "idle"));
  for (int f = 0; f < (death ? kDeathFrames : 4); ++f) sprites.animation.push_back(Sprite::Named(SpriteIn(base, facing, f)));
  // The six death frames share kDeathSeconds, so one run through them lasts just that long. A
  // walking cycle takes 4 * 0.15 = 0.6 seconds and loops.
  animation->animationTime = death ? Movement::kDeathSeconds / static_cast<float>(kDeathFrames) : 0.15f;
  animation->idle = false;
  animation->loop = !death;
  animation->SetEnabled(shown);
  return animation;
}

GameObject* BuildGhost(LevelBuild& build, const MapObject& o, int index, const GhostSpec& spec) {
  Engine& engine = Engine::Current();
  GameObject* ghost = engine.CreateObject("Ghost" + std::to_string(index + 1));
  ghost->layer = layers::kGhost;
  ghost->transform.SetPosition({static_cast<float>(o.cell.x), static_cast<float>(o.cell.y)});
  ghost->AddComponent<Rigidbody2D>();
  // Small enough to turn into a side corridor without scraping its corners.
  ghost->AddComponent<CircleCollider2D>()->radius = 0.3f;
  auto* movement = ghost->AddComponent<Movement>();
  movement->obstacleLayer = LayerMask::Of({layers::kWall, layers::kBlock});
  const std::string look = kLooks[spec.look - 1];
  // Only the downward sprite starts shown, so the five children don't draw on top of one another.
  movement->spriteRendererUp = AddGhostFacing(ghost, "Up", look, "up", false);
  movement->spriteRendererDown = AddGhostFacing(ghost, "Down", look, "down", true);
  movement->spriteRendererLeft = AddGhostFacing(ghost, "Left", look, "left", false);
  movement->spriteRendererRight = AddGhostFacing(ghost, "Right", look, "right", false);
  movement->spriteRendererDeath = AddGhostFacing(ghost, "Death", look, "death", false);
  auto* scatter = ghost->AddComponent<GhostScatter>();
  scatter->duration = spec.scatterDuration;
  auto* chase = ghost->AddComponent<GhostChase>();
  chase->duration = spec.chaseDuration;
  auto* brain = ghost->AddComponent<Ghost>();
  // Scatter and chase are added before this so that there is a component to point to; "none"
  // leaves initialBehavior as it was.
  if (spec.initialBehavior == "scatter") brain->initialBehavior = scatter;
  if (spec.initialBehavior == "chase") brain->initialBehavior = chase;
  // The first player in the list is the target; with no players the ghost is built without one.
  if (!build.manager->player.empty()) brain->target = build.manager->player.front();

  // Every ghost carries bombs its death disables; a bombing one uses them.
  auto* bombs = ghost->AddComponent<BombController>();
  bombs->inputKey = KeyCode::None;
  ArmBombs(build, *bombs);
  if (spec.bombs) ghost->AddComponent<SceletonBomb>()->protivnic = ghost;

  std::string error;  // checked when the map was read
  // Sets the Movement's own values, such as speed, from the same properties CheckGhostValues has
  // already tried on a spare one.
  ApplyProperties(o.properties, {movement}, o.Where(), kGhostOwnProperties, error);
  return ghost;
}

// Works in two passes, because a passage may lead to one that comes later in the map: the first
// makes every mouth and its exit point, the second joins them by object id.
void BuildPassages(LevelBuild& build, const OpenGrid& grid) {
  Engine& engine = Engine::Current();
  GameObject* root = engine.CreateObject("Passages");
  std::map<int, GameObject*> exits;  // object id -> the point one comes out at, beside that mouth
  std::vector<std::pair<Passage*, int>> links;
  for (const MapObject& o : build.map.objects) {
    if (o.kind != "passage") continue;
    GameObject* mouth = engine.CreateObject("Passage" + std::to_string(o.id), root);
    mouth->layer = layers::kPassage;
    mouth->transform.SetPosition({static_cast<float>(o.cell.x), static_cast<float>(o.cell.y)});
    // A passage shows as a tunnel mouth in the floor.
    AddAnimatedSprite(mouth, {.base = "passage", .frames = 4, .secondsPerFrame = 0.2f, .sortingOrder = kDecorationOrder});
    auto* box = mouth->AddComponent<BoxCollider2D>();
    box->size = {0.9f, 0.9f};
    box->SetIsTrigger(true);
    // Whoever comes out lands a cell inside, clear of this mouth.
    GameObject* out = engine.CreateObject("Out", mouth);
    const Vector2Int inward = InwardOf(grid, o.cell);
    // The offset is local to the mouth: a mouth at (0, 5) whose inward way is (1, 0) gets its exit
    // point at (1, 5). With no open neighbour the offset is zero and the point lies on the mouth
    // itself.
    out->transform.SetLocalPosition({static_cast<float>(inward.x), static_cast<float>(inward.y), 0});
    exits[o.id] = out;
    links.emplace_back(mouth->AddComponent<Passage>(), o.connection);
  }
  // A passage takes the exit point of the passage it leads to, not its own. An id that belongs to
  // no passage yields null.
  for (auto& [passage, other] : links) passage->connection = exits[other];
}

void BuildNodes(LevelBuild& build, const OpenGrid& grid) {
  const std::vector<Vector2Int> cells = NodeCells(build.map, grid);
  Engine& engine = Engine::Current();
  GameObject* root = engine.CreateObject("Nodes");
  for (const Vector2Int cell : cells) {
    GameObject* node = engine.CreateObject("Node " + std::to_string(cell.x) + "," + std::to_string(cell.y), root);
    node->layer = layers::kNode;
    node->transform.SetPosition({static_cast<float>(cell.x), static_cast<float>(cell.y)});
    auto* box = node->AddComponent<BoxCollider2D>();
    // The box reaches 0.1 from the cell's middle and a ghost's circle 0.3, so along a corridor
    // they first touch 0.4 short of the middle. As a trigger it doesn't block the way.
    box->size = {0.2f, 0.2f};
    box->SetIsTrigger(true);
    // The same layers as the ghosts' Movement, so nodes and ghosts agree on what closes a way.
    node->AddComponent<Node>()->obstacleLayer = LayerMask::Of({layers::kWall, layers::kBlock});
  }
}

}  // namespace

bool CheckGhostValues(const LevelMap& map, std::string& error) {
  int index = 0;
  for (const MapObject& o : map.objects) {
    if (o.kind != "ghost") continue;
    const std::string where = map.file + ": " + o.Where();
    GhostSpec spec;
    if (!ReadGhostSpec(o, index++, spec, where, error)) return false;
    // A throwaway Movement takes the values, so they are checked without building anything in the
    // scene.
    Movement movement;
    if (!ApplyProperties(o.properties, {&movement}, where, kGhostOwnProperties, error)) return false;
  }
  return true;
}

void BuildGhosts(LevelBuild& build) {
  const OpenGrid grid = OpenGrid::Of(build.map);
  BuildNodes(build, grid);
  BuildPassages(build, grid);
  int index = 0;
  for (const MapObject& o : build.map.objects) {
    if (o.kind != "ghost") continue;
    GhostSpec spec;
    std::string error;  // checked when the map was read
    ReadGhostSpec(o, index, spec, o.Where(), error);
    // The index goes up only after ReadGhostSpec has used it, and for ghosts alone, so the third
    // ghost is "Ghost3" and has look 3 by default, whatever objects stand between.
    build.manager->ghost.emplace_back(BuildGhost(build, o, index++, spec));
  }
}

}  // namespace gb::level
