#pragma once
// Keyboard, touch, mouse and gamepads. The window hands every SDL event to
// HandleEvent; the input phase of the next frame turns them into this frame's
// state: keys that went down, and presses, drags and lifts for the user
// interface. Scripts inject keys and stick values through the same paths.
//
// Touch comes as SDL_FINGER* events; mouse events SDL makes up from touch are
// ignored, so no tap counts twice.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/keys.h"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace gb {

enum class GamepadButton { kA, kB, kX, kY, kStart, kBack, kCount };

class Input : public EngineService {
 public:
  static constexpr int kMaxPlayers = 4;

  Input();
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  static Input* Current();

  void HandleEvent(const SDL_Event& event);

  // Scripts: the key goes down in the next input phase.
  void PressKey(KeyCode key);
  // Pointers in logical pixels, as a finger or the mouse would give them.
  void QueuePointer(int pointer, int phase, Vector2 logicalPosition);
  enum PointerPhase { kDown, kMove, kUp };

  void PollInput() override;

  // Joysticks refresh their values in the input phase, after the pointers.
  void AddJoystick(class Joystick* joystick);
  void RemoveJoystick(class Joystick* joystick);

  // While something covers the game (a full-screen ad), keys, sticks and
  // gamepads read as untouched; taps still reach what covers it.
  void SetCovered(bool covered) { covered_ = covered; }
  static bool covered();

  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  // Gamepads: a pad plugged in waits until one of its buttons is pressed,
  // then joins as the next free player (that press does nothing more).
  // The left stick (and d-pad) of the gamepad of a player (1-based), in [-1, 1], y up.
  static Vector2 GamepadStick(int player);
  static bool GamepadButtonDown(int player, GamepadButton button);
  // Playing the interface by keys and pads: the way the arrows (or W A S D),
  // a pad's d-pad or its left stick point in this frame (a press, then a hold
  // that repeats), and whether Return, Space or a pad's A was pressed, and a
  // pad's B. Any pad counts, one that has not joined yet too; a full-screen ad
  // covering the game does not stop them (its close button is played so).
  enum class Nav { kNone, kUp, kDown, kLeft, kRight };
  static Nav NavigationStep();
  static bool NavigationPress();
  static bool NavigationBack();
  // Whether the last thing the player used was a key or a pad (not a finger
  // or the mouse): the interface shows where its focus is.
  static bool usingKeys();
  // What the player plays with, as far as the game can tell: the device of
  // the last input (a finger or the mouse count as touch); before any, touch
  // where the device has a touch screen, else the keyboard.
  enum class Device { kTouch, kKeys, kPad };
  static Device device();

  // Every gamepad that has joined rumbles (strength 0..1) for a while.
  void Rumble(float strength, int milliseconds);

  // The players that have a gamepad, and the pads still waiting to join.
  int joinedPads() const;
  int waitingPads() const { return static_cast<int>(waiting_.size()); }

 private:
  void OpenGamepad(int deviceIndex);
  void CloseGamepad(int32_t instanceId);
  int PointerIdOf(int64_t finger);
  Vector2 WindowToLogical(float x, float y) const;

  static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
  std::array<bool, kKeys> held_{};
  std::array<bool, kKeys> down_{};
  std::vector<std::pair<KeyCode, bool>> keyEvents_;  // key, pressed
  struct PointerEvent {
    int pointer;
    int phase;
    Vector2 position;
  };
  std::vector<PointerEvent> pointerEvents_;
  std::vector<std::pair<Vector2, float>> wheelEvents_;
  Vector2 mousePosition_;
  bool mouseDown_ = false;
  bool covered_ = false;
  std::map<int64_t, int> fingers_;
  int nextFinger_ = 1;

  struct Pad {
    SDL_GameController* controller = nullptr;
    int32_t instance = -1;
    std::array<bool, static_cast<size_t>(GamepadButton::kCount)> held{};
    std::array<bool, static_cast<size_t>(GamepadButton::kCount)> down{};
  };
  std::array<Pad, kMaxPlayers> pads_;  // by player: the pads that have joined
  std::vector<Pad> waiting_;            // plugged in, not yet pressed
  void JoinWaitingPads();
  void ReadNavigation();
  std::vector<Ref<Component>> joysticks_;
  // The interface's steps: what each device held last frame (the keyboard is
  // id -1, pads their instance id), and when a held way repeats.
  struct NavHold {
    Nav way = Nav::kNone;
    double nextRepeat = 0;
    bool press = false, back = false;
  };
  std::map<int32_t, NavHold> navHolds_;
  Nav navStep_ = Nav::kNone;
  bool navPress_ = false, navBack_ = false;
  bool usingKeys_ = false;
  Device device_ = Device::kKeys;
};

}  // namespace gb
