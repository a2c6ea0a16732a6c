#pragma once
// Input scripts for headless runs: one command a line, '#' starts a comment.
//
//   at T stick N H V   joystick N (1-based, scene order) reads (H, V) from T on
//   at T key NAME      key NAME goes down in the first frame at or after T
//   at T click PATH    a tap on the button of the object at PATH, or of the
//                      object a component's reference holds: @TYPE.FIELD
//                      (@GameManager.startButton), @TYPE[N].FIELD for the
//                      Nth of the type in the scene
//   at T slide PATH V  the slider of the object at PATH dragged to V
//
// T is in seconds of the run (frames / 60 headless), so a paused game (time
// scale 0) still reaches it.

#include <optional>
#include <string>
#include <vector>

#include "platform/input/keys.h"

namespace gb {

struct ScriptCommand {
  enum class Kind { kStick, kKey, kClick, kSlide };
  Kind kind = Kind::kKey;
  double time = 0.0;
  int line = 0;
  int stick = 0;  // 1-based
  float h = 0.0f;
  float v = 0.0f;
  float value = 0.0f;  // slide
  KeyCode key = KeyCode::None;
  std::string path;
};

struct Script {
  std::string fileName;
  std::vector<ScriptCommand> commands;  // in time order (stable for equal times)
};

// Parses script text. On a fault returns nothing and sets error to
// "FILE:LINE: what is wrong".
std::optional<Script> ParseScript(const std::string& text, const std::string& fileName, std::string& error);

}  // namespace gb
