#pragma once
// The level selection: pages of level entries. Each entry, when its level has
// been won (its key holds exactly 3), lights its three stars and makes the
// button after its own usable, so levels unlock one after another; the season
// buttons follow.

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"

namespace gb {

// On the main camera: where the three pages are.
class LoadScene : public Component {
  GB_COMPONENT(LoadScene)

  ObjectRef levelChanger;   // page 1
  ObjectRef levelChanger2;  // page 2
  ObjectRef levelChanger3;  // page 3

  void Describe(FieldVisitor& v) override {
    v.Field("levelChanger", levelChanger);
    v.Field("levelChanger2", levelChanger2);
    v.Field("levelChanger3", levelChanger3);
  }
};

// A level entry; Stars, Stars2 and Stars3 differ only in their page.
class LevelEntry : public Component {
 public:
  std::vector<Ref<Image>> stars;   // the entry's images, taken at creation: [1] the lit colour, [2..4] the stars
  std::vector<Ref<Button>> bttns;  // the page's buttons, taken at creation
  Ref<LoadScene> ms;
  int levelChangers = 0;  // the position of this entry's own button in bttns
  std::string keyName = "Season1.1.1";
  int unlockLevel = 0;    // the button it unlocked; read by nothing

  void Describe(FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;
  virtual GameObject* Page(const LoadScene& scene) const = 0;
};

class Stars : public LevelEntry {
  GB_COMPONENT(Stars)
 protected:
  GameObject* Page(const LoadScene& scene) const override { return scene.levelChanger.get(); }
};

class Stars2 : public LevelEntry {
  GB_COMPONENT(Stars2)
 protected:
  GameObject* Page(const LoadScene& scene) const override { return scene.levelChanger2.get(); }
};

class Stars3 : public LevelEntry {
  GB_COMPONENT(Stars3)
 protected:
  GameObject* Page(const LoadScene& scene) const override { return scene.levelChanger3.get(); }
};

// Passes the unlocking on to the season buttons. It looks after the entries
// have unlocked theirs, so a season opens in the same visit its last level
// was won in.
class ChangeSeason : public Component {
  GB_COMPONENT(ChangeSeason)
  GB_EXECUTION_ORDER(10)

  Ref<Button> season1, season2, season2_1, season3;

  void Describe(FieldVisitor& v) override {
    v.Field("season1", season1);
    v.Field("season2", season2);
    v.Field("season2_1", season2_1);
    v.Field("season3", season3);
  }

 protected:
  void Start() override;
};

// The season pages of the level selection: one shown at a time, chosen by
// its tab. At the start it shows the latest season whose tab is open, once
// ChangeSeason has opened what it may.
class SeasonPages : public Component {
  GB_COMPONENT(SeasonPages)
  GB_EXECUTION_ORDER(20)

  std::vector<ObjectRef> pages;
  std::vector<Ref<Button>> tabs;
  int shown = 0;

  void Show(int page);
  void Describe(FieldVisitor& v) override {
    v.Field("pages", pages);
    v.Field("tabs", tabs);
    v.Field("shown", shown, FieldFlags::kPrivate);
  }

 protected:
  void Start() override;
};

// Shows a lock over a button while it cannot be used.
class LockMark : public Component {
  GB_COMPONENT(LockMark)

  Ref<Button> button;
  ObjectRef mark;

  void Describe(FieldVisitor& v) override {
    v.Field("button", button);
    v.Field("mark", mark);
  }

 protected:
  void Update() override;
};

}  // namespace gb
