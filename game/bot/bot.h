#pragma once
// A bot that plays a level as a person would: it reads the screen (the maze,
// blocks, bombs, blasts, ghosts, power-ups and the exit) each frame and works
// the first player's joystick and bomb button, closes the start panel, and
// goes on to the next level after a win or tries again after a loss.
// `gridblast --bot` puts one on every scene that has players.

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "game/bot/bot_planner.h"
#include "platform/core/engine.h"

namespace gb {

class Button;
class Joystick;
class MovementController;

class Bot : public Component {
  GB_COMPONENT(Bot)

  Ref<MovementController> player;
  Ref<Joystick> joystick;
  Ref<Button> bombButton;
  bool pressOn = true;  // after a win or a loss: the next level, or the same again
  // A rival in a match: the other players are its quarry (it bombs their
  // ways and keeps its distance), and the panels are the person's to press.
  bool rival = false;
  // How a person plays: the ghosts seen this many seconds late, and as long
  // again standing still when a level starts. 0 plays perfectly.
  float reaction = 0.0f;

  // What it is about and where it walks, for a person reading the dump.
  std::string doing;
  Vector2 goal;

  // A bot for the first player of the current scene; nothing without players.
  static Bot* Attach();
  // A bot for that player's object (during a scene's build too).
  static Bot* AttachTo(GameObject* player);

  void Describe(FieldVisitor& v) override;

 protected:
  void Update() override;

 private:
  bot::View See();
  bool PressThroughPanels();
  float AgeOf(std::vector<std::pair<ObjectRef, float>>& seen, GameObject* object, float now);

  std::vector<std::pair<ObjectRef, float>> bombsSeen_, blastsSeen_;
  // The ghosts as seen each frame, kept for a late look.
  std::deque<std::pair<float, std::vector<bot::View::Ghost>>> ghostsSeen_;
  float playingSince_ = -1;
  bot::Memory memory_;
  std::vector<bool> ghostWay_;  // the open cells when it first saw the level
  // What it looks for in the scene, searched again only when the scene has
  // changed (an object made, shown, hidden or gone).
  struct Finds {
    uint64_t sceneVersion = ~0ull;
    std::vector<class Tilemap*> tilemaps;
    std::vector<class BombOwner*> bombs;
    std::vector<class Explosions*> blasts;
    std::vector<class Movement*> ghosts;
    std::vector<MovementController*> players;
    std::vector<class ItemPickup*> items;
    std::vector<class Passage*> passages;
  };
  const Finds& Find();
  // The maze as last read, and the tile maps' versions it was read at.
  struct Ground {
    ObjectRef walls, blocks;
    uint64_t wallsVersion = 0, blocksVersion = 0;
    bot::View view;
  };
  Ground ground_;
  Finds finds_;
  float panelSince_ = -1;  // unscaled time a panel to press through appeared
};

}  // namespace gb
