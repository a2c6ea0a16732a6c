#pragma once
// The menu's way to a match with players on other devices: a room made for
// an arena (its code shown, to be given to friends), or joined by typing a
// friend's code on the card's keypad; then the room's seats, each player's
// READY, the measured round trip and input delay, until the match begins.
// Three pages, each a layer of its own (so the keys' focus starts on each
// page's main action): the choice, the keypad, the room.

#include <string>

#include "game/multiplayer/online_road.h"
#include "platform/ui/graphic.h"

namespace gb {

class OnlineLobby : public Component {
  GB_COMPONENT(OnlineLobby)

  static inline Ref<OnlineLobby> instance;

  ObjectRef choose, join, room;  // the pages
  Ref<Text> typed;               // the code typed so far
  Ref<Text> code, status, trip;  // the room's
  Ref<Text> seat1, seat2, seat3;
  Ref<Text> readyCaption;
  ObjectRef readyButton;  // only in a room that waits for it
  ObjectRef leaveButton;

  static constexpr size_t kCodeLength = 8;
  // The letters and digits a room's code is made of (none that look alike).
  static constexpr const char* kCodeLetters = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

  void Open() { Show(choose); }
  void Close();
  bool Showing() const;
  // The back key: a page back, or out of the room.
  void Back();

  void Make(const std::string& arena);
  void OpenJoin() { Show(join); }
  void Type(const std::string& letter);
  void Erase();
  void JoinRoom();
  void ToggleReady();
  void Leave();

  const std::string& typedCode() const { return typed_; }

  void Describe(FieldVisitor& v) override;
  void Operations(OperationVisitor& v) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Show(const ObjectRef& page);
  void ShowTyped();
  void ShowRoom(const OnlineRoad::Status& status);
  std::string typed_;
  bool ready_ = false;
  bool joined_ = false;  // the room came from a typed code: a failure goes back to the keypad
};

}  // namespace gb
