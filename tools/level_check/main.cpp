// gridblast_check_levels MAP...: checks level maps as the game would play
// them and prints every problem as "FILE: what, where". Exits 1 when any map
// has a problem, 2 when it is given none.

#include <cstdio>
#include <string>

#include "scenes/level/level_check.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gridblast_check_levels MAP.tmj...\n");
    return 2;
  }
  int faulty = 0;
  for (int i = 1; i < argc; ++i) {
    const auto problems = gb::level::CheckLevelFile(argv[i]);
    for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
    faulty += !problems.empty();
  }
  std::printf("%d map%s checked, %d with problems\n", argc - 1, argc == 2 ? "" : "s", faulty);
  return faulty == 0 ? 0 : 1;
}
