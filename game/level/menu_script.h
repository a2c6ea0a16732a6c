#pragma once
// Moving between scenes from a button: the click sound at once, the scene
// half a second later (on game time, so a paused game does not leave).

#include <string>

#include "platform/core/engine.h"

namespace gb {

class MenuScript : public Component {
  GB_COMPONENT(MenuScript)

  std::string nameScene;  // the scene LevelNameInvoke loads
  // After the last level: the card that closes the story, shown by
  // NextLevel in place of a scene (what follows in the build order is no level).
  ObjectRef storyEnd;

  // The active scene again.
  void RestartGame();
  void RestartGameInvoke();
  // The scene after the active one in the build order.
  void NextLevel();
  void NextLevelInvoke();
  // A scene by name; a name that is no scene loads nothing.
  void LevelName(const std::string& name);
  void LevelNameInvoke();
  // The story from where the player is: the first level not yet won with
  // three stars, in the order of the seasons (the last one when all are).
  void ContinueStory();

  void Describe(FieldVisitor& v) override {
    v.Field("nameScene", nameScene);
    v.Field("storyEnd", storyEnd);
  }
  // LevelName with the scene's name, ContinueStory, RestartGame, NextLevel.
  void Operations(OperationVisitor& v) override;
};

// The click of a menu button that changes the scene.
void PlaySceneChangeClick();

}  // namespace gb
