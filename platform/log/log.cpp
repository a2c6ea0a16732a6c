/*
 * Keeps each logged line in one shared state and echoes it to SDL when asked.
 */
#include "platform/log/log.h"

#include <SDL_log.h>

namespace gb {
namespace {

struct LogState {
  std::vector<std::string> lines;
  bool echo = true;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Debug::Log(const std::string& line) {
  LogState& state = State();
  state.lines.push_back(line);
  // The line is passed as an argument, so a percent sign in it is not read as a format.
  if (state.echo) SDL_Log("%s", line.c_str());
}

const std::vector<std::string>& Debug::lines() { return State().lines; }

void Debug::ClearLines() { State().lines.clear(); }

void Debug::SetEcho(bool echo) { State().echo = echo; }

}  // namespace gb
