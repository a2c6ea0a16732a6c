#pragma once
// The exit panel of a level: it pauses the level and silences its music
// while open, and leaves for another scene (the time scale goes back to 1
// first, so the scene always changes).

#include <string>

#include "platform/core/engine.h"

namespace gb {

class MenuExit : public Component {
  GB_COMPONENT(MenuExit)

  // The exit panel created last; bombs wait while its panel shows.
  static inline Ref<MenuExit> instance;

  ObjectRef panelExit;
  ObjectRef pauseButton;  // hidden in a match shared with players elsewhere: it does not stop
  std::string nameScene;  // the scene LevelNameInvoke loads

  // Opens the panel, unless the level's start, win or loss panel shows.
  void OpenPanelExit();
  void ClosePanelExit();
  void LevelName(const std::string& name);
  void LevelNameInvoke();
  // The level again, from the start.
  void Restart();
  // Leaves for a scene unless a scene is already on its way (the start
  // panel's way back to where the level was chosen).
  void Leave(const std::string& name);
  // The back key: it goes on from the card after a comeback to the exit
  // panel, leaves the start panel for the scene the level was chosen in
  // (fromStart), and opens or closes the exit panel.
  void Back(const std::string& fromStart);
  // A scene has been chosen and loads once its click has sounded.
  bool leaving() const { return leaving_; }

  void Describe(FieldVisitor& v) override {
    v.Field("panelExit", panelExit);
    v.Field("pauseButton", pauseButton);
    v.Field("nameScene", nameScene);
  }
  // OpenPanelExit, ClosePanelExit, Restart; LevelName, Leave and Back with
  // a scene's name.
  void Operations(OperationVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  bool leaving_ = false;
};

}  // namespace gb
