/*
 * Turns the running scene into a bot::View once a frame, passes it to bot::Decide and carries out
 * the decision through the same joystick and bomb button a player uses. Attach and AttachTo bind a
 * bot to a player object before its first Update. Update deals with ads and panels first, and only
 * when none holds the game up does it look at the maze and move. Scene searches, the tile grid and
 * the moments bombs and blasts were first seen are kept between frames, each refreshed by its own
 * rule.
 */
#include "game/bot/bot.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/foundation/layers.h"
#include "game/ghosts/movement.h"
#include "game/ghosts/node.h"
#include "game/level/game_manager.h"
#include "game/player/bomb_controller.h"
#include "game/player/explosions.h"
#include "game/player/movement_controller.h"
#include "game/player/pickups.h"
#include "platform/ads/ads.h"
#include "platform/input/joystick.h"
#include "platform/tiles/tilemap.h"
#include "platform/ui/widgets.h"

namespace gb {
namespace {

constexpr float kPanelPause = 0.8f;  // seconds it looks at a panel before pressing on

// Cells are centred on whole coordinates, so rounding gives the nearest cell: (3.4, -1.6) is in
// cell (3, -2). Truncating would give (3, -1).
Vector2Int CellAt(Vector3 p) { return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))}; }

// Gives null for a missing or hidden object, or a button that cannot be pressed now, so a caller
// can try one panel after another.
Button* ShownButton(const ObjectRef& object) {
  GameObject* o = object.get();
  if (!o || !o->activeInHierarchy()) return nullptr;
  Button* button = o->GetComponent<Button>();
  return button && button->interactable() ? button : nullptr;
}

}  // namespace

// Only the front entry of the manager's player list gets a bot here. That entry may itself be
// empty; AttachTo then returns null.
Bot* Bot::Attach() {
  GameManager* manager = GameManager::instance.get();
  if (!manager || manager->player.empty()) return nullptr;
  return AttachTo(manager->player.front().get());
}

Bot* Bot::AttachTo(GameObject* first) {
  MovementController* movement = first ? first->GetComponent<MovementController>() : nullptr;
  if (!movement) return nullptr;
  Engine& engine = Engine::Current();
  // Six is the length of "Player": "Player2" gets "Bot2", while "Player" and names that start
  // otherwise get plain "Bot".
  Bot* bot = engine.CreateObject("Bot" + (first->name().rfind("Player", 0) == 0 ? first->name().substr(6) : std::string()))
                 ->AddComponent<Bot>();
  bot->player = movement;
  bot->joystick = movement->joystick;
  if (const BombController* bombs = first->GetComponent<BombController>()) bot->bombButton = bombs->button;
  return bot;
}

// Seconds since this object was first passed in with this list. The first call records it and
// returns 0, so an age is only as old as the bot's own first look.
float Bot::AgeOf(std::vector<std::pair<ObjectRef, float>>& seen, GameObject* object, float now) {
  for (const auto& [ref, since] : seen) {
    if (ref.get() == object) return now - since;
  }
  seen.emplace_back(object, now);
  return 0.0f;
}

// The lists hold raw pointers, good only for the scene version they were found at. Go through Find
// each time instead of keeping one of them across frames.
const Bot::Finds& Bot::Find() {
  Engine& engine = Engine::Current();
  if (finds_.sceneVersion == engine.sceneVersion()) return finds_;
  finds_.sceneVersion = engine.sceneVersion();
  engine.FindObjectsOfExactTypes(finds_.tilemaps, finds_.bombs, finds_.blasts, finds_.ghosts, finds_.players, finds_.items,
                                 finds_.passages);
  return finds_;
}

bot::View Bot::See() {
  bot::View view;
  const Finds& finds = Find();
  MovementController* me = player.get();
  const float now = Time::time();

  const Tilemap* walls = nullptr;
  const Tilemap* blocks = nullptr;
  for (Tilemap* tiles : finds.tilemaps) {
    if (tiles->gameObject().layer == layers::kWall) walls = tiles;
    if (tiles->gameObject().layer == layers::kBlock) blocks = tiles;
  }
  // The ground is read again only when a tile changed.
  const bool sameGround = walls && ground_.walls.get() == &walls->gameObject() && ground_.wallsVersion == walls->version() &&
                          (blocks ? ground_.blocks.get() == &blocks->gameObject() && ground_.blocksVersion == blocks->version()
                                  : !ground_.blocks);
  if (!sameGround) {
    // The whole cache is cleared first, so a look that finds no wall tiles leaves nothing to match
    // and the next frame reads again.
    ground_ = {};
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    if (walls) {
      walls->ForEachTile([&](Vector2Int cell, int) {
        minX = std::min(minX, cell.x);
        maxX = std::max(maxX, cell.x);
        minY = std::min(minY, cell.y);
        maxY = std::max(maxY, cell.y);
      });
    }
    // Holds when there is no wall map as well as when it is empty, since the bounds were never
    // narrowed. The code below relies on this return when it dereferences walls.
    if (minX > maxX) return view;
    bot::View& g = ground_.view;
    g.minX = minX;
    g.minY = minY;
    g.width = maxX - minX + 1;
    g.height = maxY - minY + 1;
    // One entry per cell, row by row from the lowest corner. With minX -9, minY -7 and width 19,
    // cell (-8, -6) is at 1 * 19 + 1 = 20.
    g.ground.assign(static_cast<size_t>(g.width * g.height), bot::Ground::kOpen);
    auto mark = [&](const Tilemap* tiles, bot::Ground ground) {
      if (!tiles) return;
      tiles->ForEachTile([&](Vector2Int c, int) {
        if (g.Inside(c)) g.ground[static_cast<size_t>((c.y - minY) * g.width + (c.x - minX))] = ground;
      });
    };
    // Blocks are marked after walls, so a cell with both tiles counts as a block.
    mark(walls, bot::Ground::kWall);
    mark(blocks, bot::Ground::kBlock);
    ground_.walls = ObjectRef(&walls->gameObject());
    ground_.wallsVersion = walls->version();
    if (blocks) {
      ground_.blocks = ObjectRef(&blocks->gameObject());
      ground_.blocksVersion = blocks->version();
    }
  }
  view.minX = ground_.view.minX;
  view.minY = ground_.view.minY;
  view.width = ground_.view.width;
  view.height = ground_.view.height;
  view.ground = ground_.view.ground;
  // Filled again only when the number of cells changes, not when a block goes. A cell opened by a
  // blast therefore stays false here, and the planner sends no ghost through it.
  if (ghostWay_.size() != view.ground.size()) {
    ghostWay_.clear();
    for (const bot::Ground g : view.ground) ghostWay_.push_back(g == bot::Ground::kOpen);
  }
  view.ghostWay = ghostWay_;

  view.me = me->transform().position().xy();
  view.moving = me->direction;
  view.speed = me->speed;
  if (const BombController* bombs = me->GetComponent<BombController>()) {
    view.radius = bombs->explosionRadius;
    view.bombsLeft = bombs->bombsRemaining();
    view.fuse = bombs->bombFuseTime;
    view.blastSeconds = bombs->explosionDuration;
  }

  // Bombs: each one's time left from when it was first seen.
  std::erase_if(bombsSeen_, [](const auto& entry) { return !entry.first; });
  for (BombOwner* owner : finds.bombs) {
    bot::View::Bomb bomb;
    bomb.cell = CellAt(owner->transform().position());
    // The bot's own fuse stands in when the bomb's owner is gone or has no controller.
    float fuse = view.fuse;
    if (const GameObject* by = owner->owner.get()) {
      if (const BombController* controller = by->GetComponent<BombController>()) {
        fuse = controller->bombFuseTime;
        bomb.radius = controller->explosionRadius;
      }
    }
    // With a fuse of 3 s, a bomb first seen at 10.0 has 1.8 s left at 11.2. An overdue one stays
    // at 0 instead of going negative.
    bomb.explodesIn = std::max(0.0f, fuse - AgeOf(bombsSeen_, &owner->gameObject(), now));
    view.bombs.push_back(bomb);
  }
  // Entries whose object is gone are dropped, or the list would grow with every blast.
  std::erase_if(blastsSeen_, [](const auto& entry) { return !entry.first; });
  for (Explosions* blast : finds.blasts) {
    const float age = AgeOf(blastsSeen_, &blast->gameObject(), now);
    view.blasts.push_back({CellAt(blast->transform().position()), std::max(0.0f, view.blastSeconds - age)});
  }
  for (Movement* ghost : finds.ghosts) {
    // A dying ghost stands where it is; it still must not be touched.
    view.ghosts.push_back({ghost->transform().position().xy(), ghost->enabled() ? ghost->direction : Vector2::zero(),
                           ghost->speed});
  }
  // With harmless set, the planner stops treating ghost arrival times as a danger on its routes
  // and waiting cells, and counts targets that stand still as worth bombing.
  if (rival) {
    // The other players, seen as the ghosts are: ambushed on their ways.
    view.harmless = true;
    for (MovementController* other : finds.players) {
      if (other == me || !other->enabled()) continue;
      view.ghosts.push_back({other->transform().position().xy(), other->direction, other->speed});
    }
  }
  for (ItemPickup* item : finds.items) view.items.push_back(CellAt(item->transform().position()));
  for (Passage* mouth : finds.passages) view.passages.push_back(CellAt(mouth->transform().position()));
  // The exit enters the view only while it is active, so the planner cannot head for it earlier.
  if (GameManager* manager = GameManager::instance.get()) {
    if (GameObject* exit = manager->exit.get(); exit && exit->activeInHierarchy()) view.exit = CellAt(exit->transform.position());
  }
  return view;
}

// True means the bot must leave the stick alone this frame, whether or not anything was pressed.
bool Bot::PressThroughPanels() {
  // A full-screen ad: its close button, once it shows, as a person taps it.
  if (const ads::AdService* service = ads::AdService::Current(); service && service->showing()) {
    if (!rival) {
      if (Button* close = service->closeButton()) close->Tap();
    }
    return true;
  }
  GameManager* manager = GameManager::instance.get();
  if (!manager) return false;
  if (rival) return Shown(manager->panelStart) || manager->Decided();
  Button* press = nullptr;
  if (Shown(manager->panelStart)) {
    press = manager->startButton.get();
  } else if (pressOn) {
    press = ShownButton(manager->win1);
    if (!press) press = ShownButton(manager->lose1);
  }
  if (!press) {
    panelSince_ = -1;
    return manager->Decided();
  }
  const float now = Time::unscaledTime();
  // Unscaled time lets the pause run out even while game time is stopped. Clearing it after the
  // tap makes a panel that stays up wait the full pause before the next tap.
  if (panelSince_ < 0) panelSince_ = now;
  if (now - panelSince_ >= kPanelPause) {
    panelSince_ = -1;
    press->Tap();
  }
  return true;
}

void Bot::Update() {
  Joystick* stick = joystick.get();
  MovementController* me = player.get();
  // Without a joystick the bot does nothing at all, panels included.
  if (!stick) return;
  static const bool trace = std::getenv("GRIDBLAST_BOT_TRACE") != nullptr;
  if (trace && me && !me->enabled() && doing != "dead") {
    const bot::View view = See();
    std::fprintf(stderr, "%7.2f dead at (%.2f, %.2f):", Time::time(), view.me.x, view.me.y);
    for (const auto& g : view.ghosts) std::fprintf(stderr, " ghost (%.2f, %.2f)", g.at.x, g.at.y);
    for (const auto& b : view.blasts) std::fprintf(stderr, " blast (%d, %d)", b.cell.x, b.cell.y);
    std::fprintf(stderr, "\n");
    doing = "dead";
  }
  // PressThroughPanels must come first: the later tests hold when the player is dead or time is
  // stopped, and would keep it from pressing the panels shown then.
  if (PressThroughPanels() || !me || !me->gameObject().activeInHierarchy() || !me->enabled() || Time::timeScale() == 0) {
    stick->SetScriptedValue(Vector2::zero());
    doing = "waiting";
    return;
  }
  bot::View view = See();
  if (reaction > 0) {
    // A person sees the ghosts a moment late, and looks about first.
    const float now = Time::time();
    // Set once per bot, so the look around happens once: a reaction of 0.25 stands still for the
    // first 0.75 s.
    if (playingSince_ < 0) playingSince_ = now;
    ghostsSeen_.emplace_back(now, view.ghosts);
    while (ghostsSeen_.size() > 1 && ghostsSeen_[1].first <= now - reaction) ghostsSeen_.pop_front();
    // The front is now the newest sighting at least reaction seconds old, or the oldest there is
    // early on. At 10.0 with a reaction of 0.25, sightings from 9.70, 9.74 and 9.78 leave 9.74 in
    // front. Bombs, blasts and tiles are not delayed.
    view.ghosts = ghostsSeen_.front().second;
    if (now - playingSince_ < reaction * 3) {
      stick->SetScriptedValue(Vector2::zero());
      doing = "looking";
      return;
    }
  }
  // memory_ carries the bombing goal over to the next frame, which lets the planner stay with a
  // place that is still nearly the best instead of wavering between two.
  const bot::Decision decision = bot::Decide(view, memory_);
  stick->SetScriptedValue(decision.stick);
  if (trace && (doing != decision.why || decision.bomb || Time::frameCount() % 15 == 0)) {
    std::fprintf(stderr, "%7.2f at (%.2f, %.2f) %s%s goal (%d, %d) stick (%.0f, %.0f)\n", Time::time(), view.me.x,
                 view.me.y, decision.why, decision.bomb ? " +bomb" : "", decision.goal ? decision.goal->x : 0,
                 decision.goal ? decision.goal->y : 0, decision.stick.x, decision.stick.y);
    if (Time::frameCount() % 120 == 0) {
      for (const auto& g : view.ghosts) std::fprintf(stderr, "        ghost (%.2f, %.2f) heading (%.0f, %.0f)\n", g.at.x, g.at.y, g.heading.x, g.heading.y);
    }
  }
  doing = decision.why;
  // A decision without a goal leaves the last one standing in the dump.
  if (decision.goal) goal = {static_cast<float>(decision.goal->x), static_cast<float>(decision.goal->y)};
  if (decision.bomb) {
    if (Button* button = bombButton.get()) button->Tap();
  }
}

void Bot::Describe(FieldVisitor& v) {
  v.Field("player", player);
  v.Field("joystick", joystick);
  v.Field("bombButton", bombButton);
  v.Field("pressOn", pressOn);
  v.Field("rival", rival);
  v.Field("reaction", reaction);
  v.Field("doing", doing);
  v.Field("goal", goal);
}

}  // namespace gb
