#pragma once
// What each player does in a frame, as one command: the way the player goes
// (its stick after the four-way rule) and whether a bomb goes down. Every
// level's players are steered from these commands, once a frame and in
// player order, before any of them moves. The commands come from each
// player's stick, bomb key and bomb button (a bot presses them too); a run
// can watch them (a recording) or give its own (a replay), through a feed.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/engine.h"

namespace gb {

class BombController;
class MovementController;

struct PlayerCommand {
  enum Way : uint8_t { kStop, kUp, kRight, kDown, kLeft };
  uint8_t way = kStop;
  bool bomb = false;
  bool operator==(const PlayerCommand&) const = default;
};
inline constexpr int kCommandPlayers = 4;
using FrameCommands = std::array<PlayerCommand, kCommandPlayers>;  // player 1 first

Vector2 DirectionOfWay(uint8_t way);
uint8_t WayOfDirection(Vector2 direction);

// A run's hand in the players' commands.
class CommandFeed {
 public:
  virtual ~CommandFeed() = default;
  // Before they act: commands holds what the devices and bots give; a replay
  // puts its own in their place.
  virtual void Give(FrameCommands& commands) = 0;
  // After: what was done, the way each stick gave (a player goes it where it
  // can) and a bomb only where one went down.
  virtual void Done(const FrameCommands& done) { (void)done; }
  // Commands that were done before are done again as they were: a bomb goes
  // down whatever panel shows now.
  virtual bool Replaying() const { return false; }
  // A match shared with players elsewhere: nobody's panel may stop its clock
  // or hold a bomb back, or the players' games would part.
  virtual bool Shared() const { return false; }
  // In a shared match, the player this device plays (from 1); 0: every
  // player is here.
  virtual int PlayerHere() const { return 0; }
};

class PlayerInputs : public Component {
  GB_COMPONENT(PlayerInputs)

  // The players' inputs of the scene made last.
  static inline Ref<PlayerInputs> instance;

  std::vector<ObjectRef> players;  // the players, in the order of their numbers
  std::vector<int> numbers;        // each one's number (1 to 4)
  CommandFeed* feed = nullptr;     // the run's, when it watches or gives commands
  // The shared random numbers drawn before the level began to be built: a
  // replay of the level starts from its seed after as many.
  uint64_t drawsBefore = 0;

  // The level now being played is shared with players elsewhere (see CommandFeed::Shared).
  static bool SharedMatch() {
    const PlayerInputs* inputs = instance.get();
    return inputs && inputs->feed && inputs->feed->Shared();
  }

  // The player this device plays in a shared match; 0 when every player is here.
  static int PlayerHere() {
    const PlayerInputs* inputs = instance.get();
    return inputs && inputs->feed ? inputs->feed->PlayerHere() : 0;
  }

  void Describe(FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace gb
