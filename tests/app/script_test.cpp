// The input script grammar: good lines parse, faults name the file and line.

#include <gtest/gtest.h>

#include "app/script.h"

namespace gb {
namespace {

// Checks the script parser on text alone, with no session or scene. It is handed the text, a name
// to use in messages and an error string, and gives back either a whole script sorted by time or
// nothing. One test reads the parsed commands field by field, and the other holds a table of bad
// lines with the exact message for each.
TEST(Script, ParsesEveryCommandInTimeOrder) {
  std::string error;
  const auto script = ParseScript(
      "# a comment line\n"
      "at 2 click Canvas/PanelStart/Close   # trailing comment\n"
      "\n"
      "at 0.5 stick 1 -0.5 0.5\n"
      "at 1.25 key space\n"
      "at 3 slide Canvas/Settings/Volume 0.25\n",
      "walk.txt", error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->commands.size(), 4u);
  const ScriptCommand& stick = script->commands[0];
  EXPECT_EQ(stick.kind, ScriptCommand::Kind::kStick);
  // Commands are sorted but keep the line they were written on, so a later fault can still point
  // into the file. The stick command is first by time, yet its line is 4, since the comment and
  // the blank line count too.
  EXPECT_EQ(stick.line, 4);
  EXPECT_DOUBLE_EQ(stick.time, 0.5);
  EXPECT_EQ(stick.stick, 1);
  EXPECT_FLOAT_EQ(stick.h, -0.5f);
  EXPECT_FLOAT_EQ(stick.v, 0.5f);
  EXPECT_EQ(script->commands[1].key, KeyCode::Space);
  EXPECT_EQ(script->commands[2].path, "Canvas/PanelStart/Close");
  EXPECT_EQ(script->commands[3].kind, ScriptCommand::Kind::kSlide);
  EXPECT_EQ(script->commands[3].path, "Canvas/Settings/Volume");
  EXPECT_FLOAT_EQ(script->commands[3].value, 0.25f);
}

TEST(Script, FaultsNameTheFileAndLine) {
  struct Case {
    std::string line;
    std::string error;
  };
  // A missing value is reported as an empty quoted string, and bytes that cannot be printed come
  // out as \x escapes, so a message stays readable whatever the script holds.
  const std::vector<Case> cases = {
      {"at 1 jump", "s.txt:2: unknown command \"jump\" (stick, key, click or slide)"},
      {"when 1 key a", "s.txt:2: expected \"at T stick|key|click|slide ...\", got \"when 1 key a\""},
      {"at -1 key a", "s.txt:2: \"-1\" is not a time in seconds (0 or more)"},
      {"at soon key a", "s.txt:2: \"soon\" is not a time in seconds (0 or more)"},
      {"at 1", "s.txt:2: a command (stick, key, click or slide) must follow the time"},
      {"at 1 slide Canvas/Volume", "s.txt:2: slide needs the path of a slider and a value (Canvas/Settings/Volume 0.5)"},
      {"at \x01\xff key a", "s.txt:2: \"\\x01\\xff\" is not a time in seconds (0 or more)"},
      {"at 1 key", "s.txt:2: key needs a key name (space, return, a, ...)"},
      {"at 1 key hyperspace", "s.txt:2: unknown key \"hyperspace\""},
      {"at 1 key a b", "s.txt:2: key takes one name; unexpected \"b\""},
      {"at 1 stick 0 0 0", "s.txt:2: stick: \"0\" is not a joystick number (1, 2, ...)"},
      {"at 1 stick 1 2 0", "s.txt:2: stick: H must be a number in [-1, 1], got \"2\""},
      {"at 1 stick 1 0", "s.txt:2: stick: V must be a number in [-1, 1], got \"\""},
      {"at 1 stick 1 0 0 0", "s.txt:2: stick takes N H V; unexpected \"0\""},
      {"at 1 click", "s.txt:2: click needs the path of an object (Canvas/Panel/Button)"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.line);
    std::string error;
    EXPECT_FALSE(ParseScript("at 0 key space\n" + test.line + "\n", "s.txt", error));
    EXPECT_EQ(error, test.error);
  }
}

}  // namespace
}  // namespace gb
