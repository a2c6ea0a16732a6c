// The command line: every option, and one clear line for each fault.

#include <gtest/gtest.h>

#include "app/command_line.h"

namespace gb {
namespace {

// Gives many options in one call, which shows that they can stand together. The level is given
// without a scene, since the two are refused as a pair in the test below.
TEST(CommandLine, ReadsEveryOption) {
  std::string error;
  // A lone dash is accepted as the value of --dump, though --screenshot refuses it.
  const auto options = ParseCommandLine({"--headless", "--level", "maps/a.tmj", "--prefs", "p.db", "--lang", "tr",
                                         "--seed", "42", "--script", "s.txt", "--seconds", "2.5", "--dump", "-",
                                         "--screenshot", "shot.png", "--size", "1600x720"},
                                        error);
  // ASSERT rather than EXPECT: the lines below dereference options, so the test must stop here if
  // parsing failed, and it prints the parser's message.
  ASSERT_TRUE(options) << error;
  EXPECT_TRUE(options->headless);
  EXPECT_EQ(options->level, "maps/a.tmj");
  EXPECT_EQ(options->prefs, "p.db");
  EXPECT_EQ(options->lang, "tr");
  EXPECT_EQ(options->seed, 42u);
  EXPECT_EQ(options->script, "s.txt");
  // The seconds are optional in their own right, hence the second dereference.
  EXPECT_DOUBLE_EQ(*options->seconds, 2.5);
  EXPECT_EQ(options->dump, "-");
  EXPECT_EQ(options->screenshot, "shot.png");
  // One --size value is split at the x into two numbers.
  EXPECT_EQ(options->width, 1600);
  EXPECT_EQ(options->height, 720);
}

// Compares whole messages, so a change to the wording, the quotes or the limits named in them must
// be made here too.
TEST(CommandLine, FaultsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The cases cover unknown options, missing or malformed values, and options that exclude one
  // another. Some values are well formed but out of range: 10x10 is below 320x180 and gets the
  // same message as the unfinished 1600, and a delay of 0 falls just under the lowest allowed, 1.
  // Others start well and end badly, such as 4x and 1600x720x2, so a number read from the front
  // alone is not enough.
  const std::vector<Case> cases = {
      {{"--fly"}, "gridblast: unknown argument \"--fly\" (see --help)"},
      {{"--scene"}, "gridblast: --scene needs a value"},
      {{"--seconds", "ten"}, "gridblast: --seconds: \"ten\" is not a number of seconds (0 or more)"},
      {{"--seconds", "-1"}, "gridblast: --seconds: \"-1\" is not a number of seconds (0 or more)"},
      {{"--seed", "-3"}, "gridblast: --seed: \"-3\" is not a whole number 0 or more"},
      {{"--seed", "4x"}, "gridblast: --seed: \"4x\" is not a whole number 0 or more"},
      {{"--scene", "Menu", "--level", "a.tmj"}, "gridblast: --scene and --level cannot be given together"},
      {{"--size", "1600"}, "gridblast: --size: \"1600\" is not a size such as 1600x720 (320x180 to 8192x8192)"},
      {{"--size", "1600x720x2"}, "gridblast: --size: \"1600x720x2\" is not a size such as 1600x720 (320x180 to 8192x8192)"},
      {{"--screenshot", "-"}, "gridblast: --screenshot: give a file to write the picture to, such as end.png"},
      {{"--size", "10x10"}, "gridblast: --size: \"10x10\" is not a size such as 1600x720 (320x180 to 8192x8192)"},
      {{"--replay", "r.txt", "--scene", "Menu"}, "gridblast: --replay plays the level it holds: give no --scene or --level"},
      {{"--replay", "r.txt", "--seed", "3"}, "gridblast: --replay plays with the seed it holds: give no --seed"},
      {{"--replay", "r.txt", "--bot"}, "gridblast: --replay plays the commands it holds: give no --script, --bot or --record"},
      {{"--replay", "r.txt", "--seconds", "3"}, "gridblast: --replay plays to the end it holds: give no --seconds"},
      {{"--record", "r.txt"}, "gridblast: --record keeps a level's commands: give the level with --scene or --level"},
      {{"--relay", "127.0.0.1"}, "gridblast: --relay: \"127.0.0.1\" is not HOST:PORT"},
      {{"--relay", "127.0.0.1:9", "--join", "A", "--make", "Arena2.1"}, "gridblast: --make, --join and --rejoin go one at a time"},
      {{"--relay", "127.0.0.1:9", "--join", "A", "--seed", "3"},
       "gridblast: --relay plays the room's arena with the room's seed: give no --scene, --level, --seed, --replay or --record"},
      {{"--join", "ABCDEFGH"}, "gridblast: --make, --join and --rejoin are for an online match: give the relay with --relay HOST:PORT"},
      {{"--relay", "h:1", "--join", "A", "--delay", "0"}, "gridblast: --delay: \"0\" is not a number of frames from 1 to 30"},
  };
  for (const Case& test : cases) {
    // A fresh string for each case, so a message left by the previous one cannot satisfy the
    // comparison.
    std::string error;
    EXPECT_FALSE(ParseCommandLine(test.args, error));
    // EXPECT lets the remaining cases run after a mismatch, and the two printed strings show which
    // case it was.
    EXPECT_EQ(error, test.error);
  }
}

}  // namespace
}  // namespace gb
