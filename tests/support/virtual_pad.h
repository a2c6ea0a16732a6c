/*
 * Attaches a virtual controller to SDL on construction and takes it away on destruction; in
 * between, Press changes its buttons. ok() comes before pressing, since a failed attach or open
 * leaves no joystick.
 */
#pragma once
// A virtual gamepad, as SDL makes one without hardware, for tests that play
// by pad.

#include <SDL.h>

namespace gb::testing {

class VirtualPad {
 public:
  VirtualPad() {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    joystick_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
  }
  ~VirtualPad() {
    // Closed before it is detached, the reverse of the constructor's order.
    if (joystick_) SDL_JoystickClose(joystick_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
  }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool ok() const { return joystick_ != nullptr && SDL_IsGameController(index_); }
  int index() const { return index_; }
  void Press(SDL_GameControllerButton button, bool down) {
    // SDL takes in the virtual button's new state at an update, so one follows at once.
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    SDL_JoystickUpdate();
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace gb::testing
