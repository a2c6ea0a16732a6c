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
  std::string nameScene;  // the scene LevelNameInvoke loads

  // Opens the panel, unless the level's start, win or loss panel shows.
  void OpenPanelExit();
  void ClosePanelExit();
  void LevelName(const std::string& name);
  void LevelNameInvoke();
  // A scene has been chosen and loads once its click has sounded.
  bool leaving() const { return leaving_; }

  void Describe(FieldVisitor& v) override {
    v.Field("panelExit", panelExit);
    v.Field("nameScene", nameScene);
  }

 protected:
  void Awake() override;
  void Start() override;

 private:
  bool leaving_ = false;
};

}  // namespace gb
