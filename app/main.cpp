// gridblast: the game in a window, or headless for scripted runs.

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/session.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  std::optional<gb::Options> options = gb::ParseCommandLine(args, error);
  if (!options) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(gb::kUsage, stdout);
    return 0;
  }
  int code = 0;
  {
    gb::Session session(*options);
    code = session.Run();
    if (session.failed()) std::fprintf(stderr, "%s\n", session.error().c_str());
  }
  SDL_Quit();
  return code;
}
