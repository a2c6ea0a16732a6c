#pragma once
// The way back: Escape, a phone's back key (the input reads it as Escape) or
// any gamepad's Back button does what the scene says: open or close a level's
// exit panel, close a menu's open panel, or go back a screen.

#include <functional>

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace gb {

class BackKey : public Component {
  GB_COMPONENT(BackKey)

  std::function<void()> action;

  // "back": the key pressed (after what action already does).
  void Events(EventVisitor& v) override {
    v.Event("back", [this](std::function<void()> listener) {
      action = [before = std::move(action), listener = std::move(listener)] {
        if (before) before();
        listener();
      };
    });
  }

 protected:
  void Update() override {
    bool pressed = Input::GetKeyDown(KeyCode::Escape) || (Input::NavigationBack() && !Input::covered());
    for (int pad = 1; pad <= Input::kMaxPlayers; ++pad) pressed = pressed || Input::GamepadButtonDown(pad, GamepadButton::kBack);
    if (pressed && action) action();
  }
};

// A BackKey on its own object.
inline BackKey* AddBackKey(std::function<void()> action) {
  BackKey* back = Engine::Current().CreateObject("Back")->AddComponent<BackKey>();
  back->action = std::move(action);
  return back;
}

}  // namespace gb
