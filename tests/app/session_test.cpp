// A whole run as the binary makes it: a scene, a script, the dump.

#include <filesystem>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/session.h"
#include "platform/audio/audio.h"
#include "platform/core/field_json.h"
#include "platform/core/screen.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "tests/support/temp_dir.h"

namespace gb::testing {
namespace {

// Runs whole sessions and looks at them from outside, through the exit code, the error, the JSON
// dump, the rendered pixels and the engine's frame count. The headless tests give the session a
// scene and often a script, call Run once, then search the dump for what the run left behind. The
// windowed tests call Start and then WindowStep by hand, pushing SDL window events between steps
// to see when the game and its sound are held. Every test works in its own temporary folder, so no
// preferences pass from one to another.
struct RunResult {
  int code;
  std::string error;
  Json dump;
};

RunResult RunScript(const std::string& scene, const std::string& script, double seconds) {
  Debug::SetEcho(false);
  // The folder is declared before the session and so outlives it, which lets the session close its
  // files while they still exist. Whatever a test needs is copied into the result, because both
  // are gone once this returns.
  TempDir dir;
  WriteBytes(dir.File("script.txt"), script);
  Options options;
  options.headless = true;
  options.scene = scene;
  options.prefs = dir.File("prefs.db");
  options.script = dir.File("script.txt");
  options.seconds = seconds;
  Session session(options);
  const int code = session.Run();
  std::string error = session.error();
  // Name the script by its file name only, as a reader of the error would.
  if (auto at = error.find(dir.File("script.txt")); at != std::string::npos) error.replace(at, dir.File("script.txt").size(), "script.txt");
  return {code, error, session.Dump()};
}

// Finds a component's field by the object's path and the component's type, taking the first match,
// or null when no object at that path has such a component. The pointer leads into the dump and is
// good only as long as the dump lives. The field itself must exist, as a const lookup cannot add a
// missing key.
const Json* Field(const Json& dump, const std::string& path, const std::string& type, const std::string& field) {
  for (const Json& object : dump["objects"]) {
    if (object["path"] != path) continue;
    for (const Json& component : object["components"]) {
      if (component["type"] == type) return &component["fields"][field];
    }
  }
  return nullptr;
}

TEST(Session, ScriptedTapsReachTheButtonsOfTheScene) {
  const RunResult run = RunScript("Interface", "at 0.2 click Canvas/Panel/Button\nat 0.5 click Canvas/Panel/Button\n", 1.0);
  ASSERT_EQ(run.code, 0) << run.error;
  EXPECT_EQ(run.dump["scene"]["name"], "Interface");
  // One second of a headless run is exactly 60 frames, however long it takes on the machine.
  EXPECT_EQ(run.dump["time"]["frames"], 60);
  const Json* taps = Field(run.dump, "Canvas/Panel/Taps", "Text", "text");
  ASSERT_NE(taps, nullptr);
  EXPECT_EQ(*taps, "Taps: 2");
}

// A click by reference reaches what a component holds, wherever its screen
// put it: PLAY on a level's start panel.
TEST(Session, AScriptedClickByReferencePressesWhatAComponentHolds) {
  const RunResult run = RunScript("Season1.1.1", "at 0.3 click @GameManager.startButton\n", 1.0);
  ASSERT_EQ(run.code, 0) << run.error;
  // The panels are counted because a loop that met no start panel would check nothing and still
  // pass.
  int panels = 0;
  for (const Json& object : run.dump["objects"]) {
    if (object["path"] != "Canvas/PanelStart") continue;
    ++panels;
    EXPECT_FALSE(object["active"].get<bool>()) << "the start panel is closed";
  }
  EXPECT_EQ(panels, 1);
}

TEST(Session, ScriptFaultsAtRunTimeNameTheLine) {
  struct Case {
    std::string script;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"at 0.1 click Canvas/Nowhere\n", "script.txt:1: no object at \"Canvas/Nowhere\""},
      {"\nat 0.1 click Canvas/Panel\n", "script.txt:2: \"Canvas/Panel\" has no button"},
      {"at 0.1 stick 3 1 0\n", "script.txt:1: stick 3: the scene has 0 joystick(s)"},
      {"at 0.1 click @Button\n", "script.txt:1: \"@Button\" is not a reference (@Type.field, such as @GameManager.startButton)"},
      {"at 0.1 click @Nope.button\n", "script.txt:1: the scene has 0 Nopes, not 1"},
      {"at 0.1 click @Button.nothing\n", "script.txt:1: a Button has no field \"nothing\""},
      {"at 0.1 click @Slider.fill\n", "script.txt:1: \"@Slider.fill\" has no button"},
      {"at 0.1 click @Slider[2].fill\n", "script.txt:1: the scene has 1 Slider, not 2"},
      {"at 0.1 click @Slider[0].fill\n", "script.txt:1: \"@Slider[0].fill\" is not a reference (@Type.field, such as @GameManager.startButton)"},
      {"at 0.1 click @Slider[x].fill\n", "script.txt:1: \"@Slider[x].fill\" is not a reference (@Type.field, such as @GameManager.startButton)"},
  };
  for (const Case& test : cases) {
    const RunResult run = RunScript("Interface", test.script, 0.5);
    EXPECT_NE(run.code, 0);
    EXPECT_EQ(run.error, test.error);
  }
}

TEST(Session, APrefsFileThatIsNoStoreIsRefusedAndLeftAsItWas) {
  Debug::SetEcho(false);
  TempDir dir;
  WriteBytes(dir.File("notes.txt"), "my notes\n");
  Options options;
  options.headless = true;
  options.scene = "Interface";
  options.prefs = dir.File("notes.txt");
  options.seconds = 0.1;
  Session session(options);
  EXPECT_NE(session.Run(), 0);
  EXPECT_EQ(session.error(), "gridblast: --prefs: " + dir.File("notes.txt") +
                                 " is not a Gridblast preference store; name a new file or one the game made");
  // Both checks are needed: the first shows that the file was not written to, and the second that
  // no moved copy or database side file was left in the folder.
  EXPECT_EQ(ReadBytes(dir.File("notes.txt")), "my notes\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "nothing beside it either";
}

TEST(Session, TheStoresOwnLinesReachTheDumpsLog) {
  Debug::SetEcho(false);
  TempDir dir;
  {
    // The store makes a real file of its own first, so that raising the version makes it an
    // unreadable format of ours and not a stranger's file, which would be refused. Each block
    // closes its handle before the next one opens the file.
    PreferenceStore store(dir.File("prefs.db"));
    store.SetInt("coin", 3);
  }
  // A store of ours in a format this game does not read: moved aside at start.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.File("prefs.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA user_version = 9;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  Options options;
  options.headless = true;
  options.scene = "Interface";
  options.prefs = dir.File("prefs.db");
  options.seconds = 0.1;
  Session session(options);
  ASSERT_EQ(session.Run(), 0) << session.error();
  const Json dump = session.Dump();
  bool said = false;
  // The move happens while the session opens its preferences, so this also shows that lines logged
  // that early are kept for the dump.
  for (const Json& line : dump["log"]) said |= line.get<std::string>().find("moved it to") != std::string::npos;
  EXPECT_TRUE(said) << dump["log"].dump();
}

// A scene's first frame draws its still pictures (the menu's backdrop, a
// level's maze) straight to the screen, and the next frame makes them: the
// same pixels either way, and as drawn with no pictures at all.
TEST(Session, AScenesFirstFrameDrawsItsMazeStraightAndTheNextKeepsItWithTheSamePixels) {
  for (const char* scene : {"Menu", "Season3.2.11"}) {
    SCOPED_TRACE(scene);
    Debug::SetEcho(false);
    TempDir dir;
    Options options;
    options.headless = true;
    options.scene = scene;
    options.prefs = dir.File("prefs.db");
    Session session(options);
    ASSERT_TRUE(session.Start()) << session.error();
    Renderer& renderer = session.renderer();
    // Draws and reads back one frame of 1280 by 720 pixels, four bytes each, hence the row length
    // of 1280 * 4. Only the renderer runs: the engine is never stepped between frames, so the
    // scene stands still and any difference in pixels comes from the way it was drawn.
    const auto frame = [&] {
      renderer.RenderFrame();
      std::vector<uint32_t> pixels(1280 * 720);
      SDL_RenderReadPixels(renderer.sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 1280 * 4);
      return pixels;
    };
    // Taken after Start and compared as a difference, so pictures counted earlier do not matter.
    const int redraws = renderer.stillRedraws();
    const std::vector<uint32_t> first = frame();
    EXPECT_EQ(renderer.stillRedraws(), redraws) << "no picture on the first frame";
    const std::vector<uint32_t> second = frame();
    EXPECT_GT(renderer.stillRedraws(), redraws) << "the pictures, made on the second";
    // The vectors are compared inside EXPECT_TRUE so that a failure does not try to print 921,600
    // pixels.
    EXPECT_TRUE(first == second);
    renderer.KeepStillPictures(false);
    EXPECT_TRUE(first == frame()) << "as drawn without pictures";
  }
}

}  // namespace
}  // namespace gb::testing

namespace gb::testing {
namespace {

// A windowed run of the widget scene: SDL's dummy video driver gives a
// window without a display.
Options WindowedRun(const TempDir& dir) {
  // Headless is left at its default here, which is what makes the run a windowed one.
  Debug::SetEcho(false);
  Options options;
  options.scene = "Interface";
  options.prefs = dir.File("prefs.db");
  return options;
}

TEST(Session, AWindowedRunIsAFrameACallAndEndsAfterItsSeconds) {
  TempDir dir;
  Session session(WindowedRun(dir));
  ASSERT_TRUE(session.Start()) << session.error();
  // Counted from wherever Start left the clock, so the test does not depend on frames the start
  // itself may take.
  long frames = session.engine().clock().frameCount;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(session.WindowStep());
    EXPECT_EQ(session.engine().clock().frameCount, ++frames) << "one frame a call";
  }
  // With a time limit the steps end once it has passed.
  int steps = 0;
  // A windowed run goes by real time, so the delay lets it pass. The cap of 10,000 steps, at least
  // 50 s of waiting, turns a run that never ends into a failure in place of a hang.
  while (session.WindowStep(0.2) && steps < 10000) {
    ++steps;
    SDL_Delay(5);
  }
  EXPECT_LT(steps, 10000);
  EXPECT_GE(session.runTime(), 0.15);
}

TEST(Session, AHiddenWindowHoldsTheGameAndItsSound) {
  TempDir dir;
  Session session(WindowedRun(dir));
  ASSERT_TRUE(session.Start()) << session.error();
  ASSERT_TRUE(session.WindowStep());
  // The event carries this window's ID, as a real one would. Pushing only queues it, so it has no
  // effect until the next WindowStep reads the queue, and the frame count may be read after the
  // push.
  const auto windowEvent = [&](Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.windowID = SDL_GetWindowID(session.renderer().window());
    SDL_PushEvent(&event);
  };
  windowEvent(SDL_WINDOWEVENT_HIDDEN);
  const long frames = session.engine().clock().frameCount;
  // A held step still returns true: the run goes on and only its frames stop. The second step
  // shows that the hold lasts beyond the one that read the event.
  ASSERT_TRUE(session.WindowStep());
  ASSERT_TRUE(session.WindowStep());
  EXPECT_EQ(session.engine().clock().frameCount, frames) << "no frame while nobody can see the game";
  ASSERT_NE(AudioSystem::Current(), nullptr);
  EXPECT_TRUE(AudioSystem::Current()->held());

  windowEvent(SDL_WINDOWEVENT_SHOWN);
  ASSERT_TRUE(session.WindowStep());
  // Exactly one frame follows, so the time spent hidden is not made up with extra frames.
  EXPECT_EQ(session.engine().clock().frameCount, frames + 1);
  EXPECT_FALSE(AudioSystem::Current()->held());
}

// A page that covers the game before it runs (a phone held upright) holds
// it from its first frame, sound too, until uncovered; a hidden window
// shown again while still covered stays held.
TEST(Session, ACoveredStartHoldsFromTheFirstFrame) {
  TempDir dir;
  Session session(WindowedRun(dir));
  ASSERT_TRUE(session.Start()) << session.error();
  // Covered after Start but before any step, so not even one frame may run.
  session.Cover(true);
  const long frames = session.engine().clock().frameCount;
  ASSERT_TRUE(session.WindowStep());
  ASSERT_TRUE(session.WindowStep());
  EXPECT_EQ(session.engine().clock().frameCount, frames);
  EXPECT_TRUE(AudioSystem::Current()->held());
  SDL_Event shown{};
  shown.type = SDL_WINDOWEVENT;
  shown.window.event = SDL_WINDOWEVENT_SHOWN;
  shown.window.windowID = SDL_GetWindowID(session.renderer().window());
  SDL_PushEvent(&shown);
  // Hidden and covered are separate reasons to hold. The shown event ends only the first, and the
  // game waits for Cover(false).
  ASSERT_TRUE(session.WindowStep());
  EXPECT_EQ(session.engine().clock().frameCount, frames) << "still covered";
  // Read while still covered, so that the later check counts this return alone, and exactly once.
  const unsigned comebacks = Screen::comebacks();
  session.Cover(false);
  ASSERT_TRUE(session.WindowStep());
  EXPECT_EQ(session.engine().clock().frameCount, frames + 1);
  EXPECT_FALSE(AudioSystem::Current()->held());
  EXPECT_EQ(Screen::comebacks(), comebacks + 1);
}

}  // namespace
}  // namespace gb::testing
