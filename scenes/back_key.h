#pragma once
// Escape (or a gamepad's Back) returns to the first screen, for players on a
// desktop; the game's menus take this over once they exist.

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace gb {

class BackKey : public Component {
  GB_COMPONENT(BackKey)

  std::string scene = "Launcher";

  void Describe(FieldVisitor& v) override { v.Field("scene", scene); }

 protected:
  void Update() override {
    if (Input::GetKeyDown(KeyCode::Escape) || Input::GamepadButtonDown(1, GamepadButton::kBack)) SceneManager::LoadScene(scene);
  }
};

}  // namespace gb
