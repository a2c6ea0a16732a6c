// A level's commands as a stream: a run recorded and played back ends the
// same, and a replay that is not whole, or of another game, is refused.

#include <gtest/gtest.h>

#include "app/replay.h"
#include "app/session.h"
#include "platform/core/field_json.h"
#include "platform/log/log.h"
#include <filesystem>
#include "tests/support/temp_dir.h"

namespace gb::testing {
namespace {

// Each test drives a whole headless session through its options and judges it by exit code, error
// text and JSON dump. A run writes a replay file into a temporary folder, and a second session is
// given that file in place of a scene, seed or script, so what it needs to reach the same end must
// come from the file. Record and Replayed are the two halves of that round trip and share the
// folder and the name replay.txt, so Record has to come first. Other tests read the file back as a
// Replay, or hand the parser damaged text and compare its exact message.
struct Recorded {
  const char* name;
  const char* scene;
  const char* script;  // "" for none
  bool bot;
  double seconds;
};

// The dump of a run, and the replay it recorded.
Json Record(const Recorded& run, const TempDir& dir) {
  // The fixed seed makes the run repeatable, and its own preference file keeps its saves apart
  // from the replay's. A failed run is reported here without stopping, so the caller still gets a
  // dump.
  Options options;
  options.headless = true;
  options.scene = run.scene;
  options.prefs = dir.File("record.db");
  options.seed = 7;
  options.bot = run.bot;
  options.botReaction = run.bot ? 0.5 : 0.0;
  options.seconds = run.seconds;
  options.record = dir.File("replay.txt");
  // An empty script means no script option at all, as for the bot's run, where the bot is the one
  // to play.
  if (*run.script) {
    WriteBytes(dir.File("script.txt"), run.script);
    options.script = dir.File("script.txt");
  }
  Session session(options);
  EXPECT_EQ(session.Run(), 0) << session.error();
  return session.Dump();
}

Json Replayed(const TempDir& dir, int* code = nullptr, std::string* error = nullptr) {
  // Scene, seed, bot and length are left unset on purpose, since the replay has to supply them.
  // The preference file is a fresh one: with record.db, what the first run saved would already be
  // there at the start and could show up in the dump.
  Options options;
  options.headless = true;
  options.prefs = dir.File("replay.db");
  options.replay = dir.File("replay.txt");
  Session session(options);
  const int exit = session.Run();
  if (code) *code = exit;
  if (error) *error = session.error();
  return session.Dump();
}

TEST(Replay, ARecordedRunPlaysBackToTheSameEnd) {
  Debug::SetEcho(false);
  const char* play = "at 0.5 click @GameManager.startButton\n";
  const std::string walkAndBomb = std::string(play) + "at 1 stick 1 1 0\nat 1.4 key space\nat 2 stick 1 0 -1\n";
  const std::string twoWalk = walkAndBomb + "at 3 stick 2 0 1\nat 3.5 key return\n";
  const std::string pauses = std::string(play) + "at 1 stick 1 1 0\nat 2 key escape\nat 2.5 key space\nat 3 key escape\nat 5 key escape\n";
  // The rows keep bare pointers into the strings above, so those strings must outlive the table.
  // Each row takes a different source of commands: one stick and keys, the pause key, the bot, or
  // two players' sticks.
  const Recorded runs[] = {
      {"a story level walked and bombed", "Season1.1.1", walkAndBomb.c_str(), false, 8},
      {"paused, a bomb pressed behind the panel, paused again", "Season2.2.1", pauses.c_str(), false, 7},
      {"the bot's season-3 level", "Season3.2.11", "", true, 15},
      {"a match of two", "Arena2.1", twoWalk.c_str(), false, 10},
      {"a match of three", "Arena3.1", twoWalk.c_str(), false, 10},
  };
  for (const Recorded& run : runs) {
    SCOPED_TRACE(run.name);
    TempDir dir;
    const Json recorded = Record(run, dir);
    // Starts at 1 so that only an exit code really handed back by the replay can satisfy the check
    // for 0.
    int code = 1;
    std::string error;
    const Json replayed = Replayed(dir, &code, &error);
    ASSERT_EQ(code, 0) << error;
    // The time is compared by itself first because a run that ends early or late then shows two
    // short numbers. The whole dumps go through EXPECT_TRUE, which keeps a mismatch from printing
    // both in full.
    EXPECT_EQ(replayed["time"], recorded["time"]);
    EXPECT_TRUE(replayed == recorded) << "the replay's dump differs from the run's";
  }
}

TEST(Replay, OnlyTheLevelTheRunStartedInIsKept) {
  Debug::SetEcho(false);
  TempDir dir;
  // The loss comes, then RETRY loads the level again: the replay ends where
  // the first level did.
  const Recorded run{"", "Season1.1.1",
                     "at 0.5 click @GameManager.startButton\nat 1 key space\nat 11 click Canvas/PanelLose/Card/Lose1\n", false, 14};
  Record(run, dir);
  std::string problem;
  const std::optional<Replay> replay = ReadReplay(dir.File("replay.txt"), problem);
  ASSERT_TRUE(replay) << problem;
  EXPECT_EQ(replay->scene, "Season1.1.1");
  EXPECT_EQ(replay->seed, 7u);
  EXPECT_FALSE(replay->bot);
  ASSERT_FALSE(replay->frames.empty());
  // Finds the first frame that carries an event. Frames last 1/60 s, so index 29 is the thirtieth,
  // running from about 0.483 s to 0.5 s.
  size_t start = 0;
  while (start < replay->frames.size() && replay->frames[start].events == 0) ++start;
  EXPECT_EQ(start, 29u) << "PLAY at 0.5 s, before the frame that ends there";
  EXPECT_EQ(replay->frames[start].events, ReplayFrame::kStart);
  // RETRY is clicked at 11 s and the level ends half a second later, which gives 11.5 s out of a
  // 14 s run. The tolerance of 0.05 s is three frames.
  double seconds = 0;
  for (const ReplayFrame& f : replay->frames) seconds += f.seconds;
  EXPECT_NEAR(seconds, 11.5, 0.05) << "the frames after RETRY (and its half second) belong to another level";
}

TEST(Replay, AReplayThatIsNotWholeOrOfAnotherGameIsRefusedWithItsLine) {
  Replay replay;
  replay.version = kGameVersion;
  replay.scene = "Season1.1.1";
  replay.seed = 3;
  for (int i = 0; i < 3; ++i) {
    ReplayFrame f;
    f.seconds = 1.0 / 60.0;
    f.commands[0] = {PlayerCommand::kRight, i == 1};
    replay.frames.push_back(f);
  }
  const std::string good = ReplayText(replay);
  std::string error;
  const std::optional<Replay> back = ParseReplay(good, "r.txt", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->frames, replay.frames);

  // Changes the first match in a copy, leaving the good text whole for the next case. If the text
  // to change is not there, replace throws, so a case cannot quietly test an undamaged replay.
  auto swap = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"", "r.txt: line 1: the end line is missing: the file was cut short"},
      {"a,b,c\n", "r.txt: line 1: not a replay of this game (it must begin \"gridblast replay 1\")"},
      {good.substr(0, good.size() - 20), "r.txt: line 8: the file ends inside a line: it was cut short"},
      {swap(" 2b ", " 3b "), "r.txt: line 9: the file is damaged: its check does not match what it holds"},
      {swap("version " + std::string(kGameVersion), "version 0.0.9"),
       "r.txt: line 2: a replay of version \"0.0.9\", and this game is \"" + std::string(kGameVersion) + "\""},
      {swap(" 2b ", " 7b "), "r.txt: line 7: a player's command is a way from 0 to 4, with \"b\" when a bomb went down"},
      {swap("frames 3", "frames 2"), "r.txt: line 8: more frames than the count says"},
      {swap("frames 3", "frames 99999999999"), "r.txt: line 5: the count of frames is not a whole number up to 4000000"},
  };
  for (const Case& c : cases) {
    // Cleared so that a message left by the case before cannot pass for this one.
    error.clear();
    EXPECT_FALSE(ParseReplay(c.text, "r.txt", error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(Replay, ABrokenFileIsRefusedBeforeAnythingRuns) {
  Debug::SetEcho(false);
  TempDir dir;
  WriteBytes(dir.File("replay.txt"), "gridblast replay 1\nversion 0.0.9\n");
  // Starts at 0, the opposite of the code expected, so the refusal must come from the session. The
  // text is matched in two pieces because the folder's path between them changes from run to run.
  int code = 0;
  std::string error;
  Replayed(dir, &code, &error);
  EXPECT_EQ(code, 1);
  EXPECT_NE(error.find("gridblast: --replay: "), std::string::npos) << error;
  EXPECT_NE(error.find("replay.txt: line 2: a replay of version \"0.0.9\""), std::string::npos) << error;
}

// A match's win card keeps the match: SAVE REPLAY writes it beside the
// saves, and played again the same player wins it.
TEST(Replay, TheWinCardSavesTheMatchAndItPlaysToTheSameWin) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build keeps no replay files";
#endif
  Debug::SetEcho(false);
  TempDir dir;
  const std::string script =
      "at 0.5 click @GameManager.startButton\nat 1 key space\nat 14.5 click Canvas/PanelWin/Card/SaveReplay\n";
  WriteBytes(dir.File("script.txt"), script);
  Options options;
  options.headless = true;
  options.scene = "Arena2.1";
  options.prefs = dir.File("prefs.db");
  options.seed = 3;
  options.script = dir.File("script.txt");
  options.seconds = 15;
  std::string saved;
  {
    // The inner block ends the first session before its replay is read and played by another.
    Session session(options);
    ASSERT_EQ(session.Run(), 0) << session.error();
    const Json dump = session.Dump();
    for (const Json& line : dump["log"]) {
      const std::string text = line.get<std::string>();
      // The log is the only place the test learns the file's name from. The prefix "replay saved:
      // " is 14 characters long, so the rest of the line is the path.
      if (text.rfind("replay saved: ", 0) == 0) saved = text.substr(14);
    }
  }
  ASSERT_FALSE(saved.empty()) << "the button wrote nothing";
  EXPECT_EQ(std::filesystem::path(saved).parent_path(), std::filesystem::path(dir.File("replays")));
  std::string problem;
  const std::optional<Replay> replay = ReadReplay(saved, problem);
  ASSERT_TRUE(replay) << problem;
  EXPECT_EQ(replay->scene, "Arena2.1");
  Options again;
  again.headless = true;
  again.replay = saved;  // no --prefs: the player's saves are left alone
  Session session(again);
  ASSERT_EQ(session.Run(), 0) << session.error();
  const Json dump = session.Dump();
  // The first run's preference file is not given to this session, so the win in its dump was
  // earned by the match played again.
  EXPECT_EQ(dump["prefs"]["P2Arena2.1"]["int"], 1) << "player 2 wins the match played again";
}

TEST(Replay, OnlyALevelIsRecorded) {
  Debug::SetEcho(false);
  TempDir dir;
  Options options;
  options.headless = true;
  options.scene = "Menu";
  options.prefs = dir.File("prefs.db");
  options.record = dir.File("replay.txt");
  Session session(options);
  // The refusal comes from Run as exit code 1, with the scene named in the error, and not as an
  // empty recording.
  EXPECT_EQ(session.Run(), 1);
  EXPECT_EQ(session.error(), "gridblast: --record: \"Menu\" is no level: it has no players to record");
}

}  // namespace
}  // namespace gb::testing
