#pragma once
// The small components behind the menu buttons: the menu's timed reveal and
// its two button groups, a side panel that can be closed, the rating stub,
// and the developer panel that edits the saved preferences.

#include <functional>
#include <string>

#include "game/foundation/language.h"
#include "game/multiplayer/online_lobby.h"
#include "platform/core/engine.h"
#include "platform/ui/graphic.h"

namespace gb {

class MenuHistory : public Component {
  GB_COMPONENT(MenuHistory)

  ObjectRef knopka1, knopka2;  // the story choices
  ObjectRef knopka3, knopka4;  // the arena choices
  ObjectRef canvas1, canvas2;  // shown 2.5 s after the menu starts
  ObjectRef canvas3, canvas4, canvas5;  // shown 3 s after
  ObjectRef skip;  // "tap to start": shows the menu at once, gone once it shows

  void OpenCanvas1();
  void OpenCanvas2();
  // The story button: shows both story choices, or hides them.
  void Pokaz();
  // The arena button: shows knopka3 alone, or hides knopka3 and knopka4.
  void PokazArena();
  void OpenLang() {}
  // The tap that does not wait: the whole menu at once, and no more skip.
  void ShowNow();

  void Describe(FieldVisitor& v) override;
  void Operations(OperationVisitor& v) override;

 protected:
  void Start() override;
};

class PanelActionsSale : public Component {
  GB_COMPONENT(PanelActionsSale)

  ObjectRef panelActions;

  void OpenPanel() { SetShown(panelActions, true); }
  void ClosePanel();
  void Describe(FieldVisitor& v) override { v.Field("panelActions", panelActions); }
  void Operations(OperationVisitor& v) override {
    v.Operation("OpenPanel", [this] { OpenPanel(); });
    v.Operation("ClosePanel", [this] { ClosePanel(); });
  }
};

// The way out of the game asks first, so a back key pressed once too often
// keeps the player in: the back key closes the settings when they are open,
// or shows the question (and, pressed again, hides it).
class LeaveQuestion : public Component {
  GB_COMPONENT(LeaveQuestion)

  ObjectRef question;
  Ref<PanelActionsSale> settings;
  Ref<OnlineLobby> online;  // its pages close first

  void Back();
  void Stay() { SetShown(question, false); }
  // Ends the game, as closing its window does.
  void Leave();

  void Describe(FieldVisitor& v) override {
    v.Field("question", question);
    v.Field("settings", settings);
    v.Field("online", online);
  }
  void Operations(OperationVisitor& v) override;
};

// A switch of the settings over an int preference: 1 on, 0 off, and its
// fallback while the store holds none. Its caption tells the state in the
// run's language; a tap turns it over, stores it and does its effect.
// The settings have three: "reduceMotion" (no shake or flash of the
// screen, see Feedback), "fullscreen" and "vibration". What turning it over
// does at once is its effect: the whole screen, or a buzz that shows what
// vibration feels like; a fullscreen switch falls back to the device's own
// wish (FullscreenByDefault).
class SettingSwitch : public Component {
  GB_COMPONENT(SettingSwitch)

  enum class Effect { kNone, kFullscreen, kBuzz };

  std::string key;
  bool fallback = false;
  Effect effect = Effect::kNone;
  CaptionTexts whenOn, whenOff;
  Ref<Text> caption;

  bool On() const;
  void Toggle();
  void Describe(FieldVisitor& v) override;
  void Operations(OperationVisitor& v) override { v.Operation("Toggle", [this] { Toggle(); }); }

 protected:
  void Awake() override;
  void Start() override { Show(); }

 private:
  void Show();
};

class RateTheGame : public Component {
  GB_COMPONENT(RateTheGame)

  ObjectRef ButtonRate;  // used by no code
  int valueRate = 0;     // a counter nothing reads

  void AddCo(int value) { valueRate += value; }
  void RateGames() {}
  void Describe(FieldVisitor& v) override {
    v.Field("ButtonRate", ButtonRate);
    v.Field("valueRate", valueRate);
  }
};

// The developer panel.
class Delete : public Component {
  GB_COMPONENT(Delete)

  int coins = 0;  // its own copy of the balance
  Ref<Text> status;  // says what the last button did

  // Erases every saved preference.
  void DeleteAll();
  // Adds 1000 to its copy and saves that as the balance.
  void Dobavka();
  // Three stars under every one of the 66 level keys, in level order.
  void OpenLevel();

  void Describe(FieldVisitor& v) override {
    v.Field("coins", coins);
    v.Field("status", status);
  }
  // The panel's buttons: each does its work and says so on the status line.
  void Operations(OperationVisitor& v) override;

 protected:
  void Awake() override;
};

}  // namespace gb
