/*
 * Gathers one command for each player from its stick, bomb key and bomb button, then carries the
 * commands out. Update works in passes: it fills the commands of all seats, lets the feed watch or
 * replace them, and only then steers and lays bombs in list order. What was done goes back to the
 * feed at the end, so a recording holds the bombs that really went down.
 */
#include "game/player/player_inputs.h"

#include "game/level/game_manager.h"
#include "game/player/bomb_controller.h"
#include "game/player/movement_controller.h"
#include "platform/core/singleton.h"
#include "platform/input/directions.h"
#include "platform/input/input.h"

namespace gb {

Vector2 DirectionOfWay(uint8_t way) {
  switch (way) {
    case PlayerCommand::kUp: return Vector2::up();
    case PlayerCommand::kRight: return Vector2::right();
    case PlayerCommand::kDown: return Vector2::down();
    case PlayerCommand::kLeft: return Vector2::left();
    default: return Vector2::zero();
  }
}

uint8_t WayOfDirection(Vector2 direction) {
  if (direction == Vector2::up()) return PlayerCommand::kUp;
  if (direction == Vector2::right()) return PlayerCommand::kRight;
  if (direction == Vector2::down()) return PlayerCommand::kDown;
  if (direction == Vector2::left()) return PlayerCommand::kLeft;
  return PlayerCommand::kStop;
}

void PlayerInputs::Awake() { RegisterNewest(instance, this); }

void PlayerInputs::Update() {
  struct Seat {
    PlayerCommand* command;
    PlayerCommand* done;
    MovementController* movement;
    BombController* bombs;
  };
  FrameCommands commands{}, done{};
  std::vector<Seat> seats;
  for (size_t i = 0; i < players.size() && i < numbers.size(); ++i) {
    GameObject* player = players[i].get();
    const int number = numbers[i];
    // A missing player or a number outside 1 to 4 gets no seat, and its slot keeps the empty
    // command. Player 3 uses slot 2.
    if (!player || number < 1 || number > kCommandPlayers) continue;
    const size_t slot = static_cast<size_t>(number - 1);
    Seat seat{&commands[slot], &done[slot], player->GetComponent<MovementController>(), player->GetComponent<BombController>()};
    if (const Joystick* stick = seat.movement ? seat.movement->joystick.get() : nullptr) {
      seat.command->way = WayOfDirection(FourWayDirection(stick->Horizontal(), stick->Vertical()));
    }
    if (seat.bombs) {
      const bool key = seat.bombs->isActiveAndEnabled() && Input::GetKeyDown(seat.bombs->inputKey);
      // TakePress stands first so that it runs even when the key is down too; the other way round,
      // the short circuit would skip it.
      seat.command->bomb = seat.bombs->TakePress() || key;
    }
    seats.push_back(seat);
  }
  // The seats point into commands, so whatever the feed writes there is what the passes below act
  // on.
  if (feed) feed->Give(commands);
  const bool replaying = feed && feed->Replaying();
  if (replaying) {
    // A stick shows what its player does in the replay.
    for (const Seat& seat : seats) {
      if (Joystick* stick = seat.movement ? seat.movement->joystick.get() : nullptr) {
        stick->SetScriptedValue(DirectionOfWay(seat.command->way));
      }
    }
  }
  // While the start panel shows, the level waits: nobody walks.
  const GameManager* manager = GameManager::instance.get();
  const bool waiting = manager && Shown(manager->panelStart);
  for (const Seat& seat : seats) {
    // A dying player steers no more; its button still lays a bomb while it stands.
    if (seat.movement && seat.movement->isActiveAndEnabled() && !waiting && seat.movement->joystick) {
      seat.movement->Steer(DirectionOfWay(seat.command->way));
    }
    // The way is reported even for a player that was not steered, while the bomb is reported only
    // as TryBomb answers.
    seat.done->way = seat.command->way;
    if (seat.command->bomb && seat.bombs) seat.done->bomb = seat.bombs->TryBomb(replaying);
  }
  if (feed) feed->Done(done);
}

void PlayerInputs::Describe(FieldVisitor& v) {
  v.Field("players", players);
  v.Field("numbers", numbers);
  v.Computed("drawsBefore", [this] { return static_cast<double>(drawsBefore); });
}

}  // namespace gb
