#pragma once
// The debug log. Every line goes to SDL_Log, which reaches the phone's system
// log, and is also kept for the dump and for tests.

#include <string>
#include <vector>

namespace gb {

class Debug {
 public:
  static void Log(const std::string& line);
  // The lines written since the last ClearLines (the engine clears at start).
  static const std::vector<std::string>& lines();
  static void ClearLines();
  // Off by default in tests and headless runs that print their own output.
  static void SetEcho(bool echo);
};

}  // namespace gb
