// The on-screen joystick: a drag, the dead zone, keys, and two thumbs at once.

#include <cmath>

#include <SDL.h>

#include "platform/ui/builders.h"
#include "tests/support/headless.h"
#include "tests/support/virtual_pad.h"

namespace gb::testing {
namespace {

// Two joysticks share a 1280 by 720 area: player 1's answers to presses with x below 640, player
// 2's to the right half. Input is queued or handed over as SDL events and shows in the sticks
// after the next Frames call, so tests send first, run a frame, then read.
class JoystickTest : public HeadlessTest {
 public:
  void SetUp() override {
    GameObject* canvas = ui::MakeCanvas("Canvas");
    GameObject* left = ui::MakePinned(canvas, "Left", {0, 0}, {0, 0}, {640, 720}, {0, 0});
    GameObject* right = ui::MakePinned(canvas, "Right", {0, 0}, {640, 0}, {640, 720}, {0, 0});
    const ui::JoystickLook look{"ui/joystick_base", "ui/joystick_knob", "ui/joystick_arrow"};
    one = ui::MakeJoystick(left, 1, look);
    two = ui::MakeJoystick(right, 2, look);
    // With a radius of 100 a drag in pixels reads as a percentage, and the dead zone covers the
    // first 20 pixels. The expected values below depend on both numbers.
    one->radius = two->radius = 100;
    one->deadZone = two->deadZone = 0.2f;
    Frames(1);
  }
  void Pointer(int id, int phase, Vector2 at) { input.QueuePointer(id, phase, at); }

  Joystick* one = nullptr;
  Joystick* two = nullptr;
};

TEST_F(JoystickTest, ADragFromWhereTheThumbLandsGivesTheValue) {
  struct Case {
    Vector2 drag;  // from the press, in logical pixels (y down)
    Vector2 expected;
  };
  // Beyond the dead zone the length is rescaled to (length / 100 - 0.2) / 0.8 and capped at 1, so
  // the value grows from 0 without a jump. For {-60, -80} the length is 100, which gives 1, times
  // the direction (-0.6, 0.8) with y flipped.
  const std::vector<Case> cases = {
      {{0, 0}, {0, 0}},
      {{15, 0}, {0, 0}},          // inside the dead zone
      {{100, 0}, {1, 0}},         // full right
      {{300, 0}, {1, 0}},         // beyond the rim still reads 1
      {{0, -100}, {0, 1}},        // up the screen is up
      {{0, 60}, {0, -0.5f}},      // (0.6 - 0.2) / 0.8 of the way down
      {{-60, -80}, {-0.6f, 0.8f}},  // a diagonal keeps its direction
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::to_string(test.drag.x) + "," + std::to_string(test.drag.y));
    const Vector2 press{300, 500};
    Pointer(1, Input::kDown, press);
    Pointer(1, Input::kMove, press + test.drag);
    Frames(1);
    EXPECT_NEAR(one->Horizontal(), test.expected.x, 1e-4f);
    EXPECT_NEAR(one->Vertical(), test.expected.y, 1e-4f);
    Pointer(1, Input::kUp, press + test.drag);
    Frames(1);
    EXPECT_TRUE(one->value().IsZero()) << "a lifted thumb centres the stick";
  }
}

TEST_F(JoystickTest, TwoThumbsDriveTwoJoysticksAtOnce) {
  // Pointer ids tell the thumbs apart: 7 lands left of x 640 and 8 right of it. Each then moves
  // 100 pixels, a full radius.
  Pointer(7, Input::kDown, {200, 400});
  Pointer(8, Input::kDown, {900, 400});
  Pointer(7, Input::kMove, {200, 300});
  Pointer(8, Input::kMove, {800, 400});
  Frames(1);
  EXPECT_EQ(one->value(), Vector2(0, 1));
  EXPECT_EQ(two->value(), Vector2(-1, 0));
  Pointer(7, Input::kUp, {200, 300});
  Frames(1);
  EXPECT_TRUE(one->value().IsZero());
  EXPECT_EQ(two->value(), Vector2(-1, 0)) << "the other thumb still holds its stick";
}

TEST_F(JoystickTest, KeysOfEachPlayerMoveTheirOwnStickAndTheLastPressWins) {
  SDL_Event press{};
  auto key = [&](SDL_Keycode sym, bool down) {
    press.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    press.key.keysym.sym = sym;
    press.key.repeat = 0;
    input.HandleEvent(press);
  };
  key(SDLK_d, true);
  Frames(1);
  EXPECT_EQ(one->value(), Vector2(1, 0));
  EXPECT_TRUE(two->value().IsZero());
  key(SDLK_w, true);  // D still held: the newer key wins, no diagonal that stops
  // The left arrow belongs to player 2, so it does not compete with player 1's W for the last
  // press.
  key(SDLK_LEFT, true);
  Frames(1);
  EXPECT_EQ(one->value(), Vector2(0, 1));
  EXPECT_EQ(two->value(), Vector2(-1, 0));
  key(SDLK_w, false);
  Frames(1);
  EXPECT_EQ(one->value(), Vector2(1, 0)) << "back to the key still held";
  key(SDLK_d, false);
  key(SDLK_LEFT, false);
  Frames(1);
  EXPECT_TRUE(one->value().IsZero());
  EXPECT_TRUE(two->value().IsZero());
}

TEST_F(JoystickTest, APhonesBackKeyIsEscapeAndKeyRepeatsAreNoNewPresses) {
  struct Case {
    SDL_Keycode sym;
    KeyCode expected;
  };
  for (const Case test : {Case{SDLK_AC_BACK, KeyCode::Escape}, Case{SDLK_ESCAPE, KeyCode::Escape},
                          Case{SDLK_KP_ENTER, KeyCode::Return}, Case{SDLK_w, KeyCode::W}}) {
    SCOPED_TRACE(SDL_GetKeyName(test.sym));
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = test.sym;
    input.HandleEvent(down);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(test.expected));
    // A held key makes SDL send further key-down events with repeat set. Taken as presses, they
    // would make GetKeyDown true again in the second frame.
    down.key.repeat = 1;
    input.HandleEvent(down);
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(test.expected));
    // The key has to come up before the next case, since the back key and Escape map to the same
    // KeyCode and a held one could hide the next press.
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    up.key.repeat = 0;
    input.HandleEvent(up);
    Frames(1);
  }
}

TEST_F(JoystickTest, AGamepadJoinsAsTheNextFreePlayerWithItsFirstPress) {
  VirtualPad first, second;
  if (!first.ok() || !second.ok()) GTEST_SKIP() << "no virtual gamepads here: " << SDL_GetError();
  for (const VirtualPad* pad : {&first, &second}) {
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    // For this event type, which is the device index and not the instance id that other controller
    // events carry.
    added.cdevice.which = pad->index();
    input.HandleEvent(added);
  }
  Frames(1);
  EXPECT_EQ(input.waitingPads(), 2);
  EXPECT_EQ(input.joinedPads(), 0) << "plugged in is not joined";

  // The second pad presses first: it is player 1, and its press fires nothing.
  second.Press(SDL_CONTROLLER_BUTTON_A, true);
  Frames(1);
  EXPECT_EQ(input.joinedPads(), 1);
  EXPECT_FALSE(Input::GamepadButtonDown(1, GamepadButton::kA));
  // The press that joined the pad was used up by joining, so the button must go up and down again
  // to count for player 1.
  second.Press(SDL_CONTROLLER_BUTTON_A, false);
  Frames(1);
  second.Press(SDL_CONTROLLER_BUTTON_A, true);
  Frames(1);
  EXPECT_TRUE(Input::GamepadButtonDown(1, GamepadButton::kA)) << "a later press is the player's";
  EXPECT_FALSE(Input::GamepadButtonDown(2, GamepadButton::kA));

  // Player 1 is taken, so this pad becomes player 2 although it was plugged in first.
  first.Press(SDL_CONTROLLER_BUTTON_B, true);
  Frames(1);
  EXPECT_EQ(input.joinedPads(), 2);
  EXPECT_EQ(input.waitingPads(), 0);
#ifndef __EMSCRIPTEN__
  // (A browser's SDL maps every pad by the browser's standard layout, whose
  // d-pad buttons are not those of SDL's virtual pad.)
  first.Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  Frames(1);
  EXPECT_EQ(Input::GamepadStick(2), Vector2::left()) << "the first pad drives player 2";
  EXPECT_EQ(two->value(), Vector2::left());
#endif
}

}  // namespace
}  // namespace gb::testing
