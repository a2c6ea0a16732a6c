// gridblast: the game in a window (or a browser page), or headless for scripted runs.

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/session.h"
#ifdef __EMSCRIPTEN__
#include "app/browser.h"
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Heaps grow 4 MiB at a time, not a few pages: at a start the frame's
  // thread, the store's writer and the text helpers would otherwise each
  // grow theirs step by step, each step a change to the memory map (some
  // 140 of them before a level's first frame). Pages are still only taken
  // as touched.
  mallopt(M_TOP_PAD, 4 << 20);
#endif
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
#ifdef __EMSCRIPTEN__
  // In a page the game runs on after main; headless runs (under Node) end here.
  if (!options->headless) {
    gb::RunInPage(std::move(*options));
    return 0;
  }
  if (!options->make.empty() || !options->join.empty() || !options->rejoin.empty()) {
    gb::RunOnlineHeadless(std::move(*options));
    return 0;
  }
#endif
  int code = 0;
  {
    gb::Session session(*options);
    code = session.Run();
    if (session.failed()) std::fprintf(stderr, "%s\n", session.error().c_str());
  }
  SDL_Quit();
  return code;
}
