/*
 * Turns the program's arguments into an Options value, or into a one-line error. A single pass
 * from left to right fills the options, checking each number as it is read; the rules about which
 * options go together run after the pass, when it no longer matters in which order they were
 * given. Those rules take an empty string or an unset optional to mean "not given". File names are
 * only stored here, so a missing file shows up later, when it is used.
 */
#include "app/command_line.h"

#include <cmath>
#include <sstream>

#include "app/online.h"

namespace gb {

// Written by hand beside the branches of ParseCommandLine: an option added there is accepted
// without appearing here, so change both together.
const char* const kUsage =
    "usage: gridblast [--headless [--draw]] [--bot] [--scene NAME | --level FILE.tmj] [--prefs FILE]\n"
    "                 [--lang CODE] [--seed N] [--script FILE] [--seconds T]\n"
    "                 [--dump FILE|-] [--screenshot FILE.png] [--size WxH]\n"
    "                 [--ads KEY=VALUE,...] [--record FILE] [--replay FILE]\n"
    "\n"
    "  --headless          no window and no audio device; 60 frames per game second\n"
    "  --draw              headless: draw every frame, as a window does (to measure it)\n"
    "  --bot               a bot plays the first player of every level, and goes on\n"
    "                      to the next one after a win\n"
    "  --scene NAME        start at a registered scene (default: the first)\n"
    "  --level FILE.tmj    build a level scene from a map file\n"
    "  --prefs FILE        use this preference store instead of the user's\n"
    "  --lang CODE         stand in for the device language (en, ru, tr, de, ...)\n"
    "  --seed N            seed the shared random generator\n"
    "  --script FILE       play an input script (at T stick N H V | key NAME | click PATH);\n"
    "                      a PATH names objects from the root down, as the dump does\n"
    "                      (Canvas/PanelStart/Card/Close); of siblings with one name\n"
    "                      the first keeps it and the next are Item[1], Item[2], ...;\n"
    "                      or a click names what a component holds: @TYPE.FIELD\n"
    "                      (@GameManager.startButton), @TYPE[N].FIELD for the Nth\n"
    "  --seconds T         stop after T seconds\n"
    "  --dump FILE|-       write the state as JSON at the end\n"
    "  --screenshot FILE   write the last frame as PNG\n"
    "  --size WxH          the window (headless: the picture) in pixels, e.g. 1600x720\n"
    "  --ads KEY=VALUE,... override the simulated ad service's settings (assets/ads.json),\n"
    "                      e.g. fill=0, fail_show=1, latency=2, close_after=1\n"
    "  --record FILE       keep the players' commands of the level the run starts in\n"
    "                      (--scene or --level) in a replay file, written at the end\n"
    "  --replay FILE       play a replay file back: its level, seed and commands, to\n"
    "                      the end it reached (with --headless as fast as it goes)\n"
    "  --relay HOST:PORT   the relay of online matches (the menu's ONLINE; default\n"
    "                      127.0.0.1:8765); or play a match through it at once, with one of:\n"
    "    --make ARENA      make a room for an arena (its code goes to standard output)\n"
    "    --join CODE       join the room of that code\n"
    "    --rejoin CODE:SEAT:TOKEN   come back to a seat of a match under way\n"
    "  --delay FRAMES      the online input delay (default: from the round trip)\n";

// An empty argument list is valid and gives the defaults. When an option is repeated, its last
// value wins. The error text is written only on a failure, so it means something only when nothing
// is returned.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  Options options;
  // Returns nullopt itself, so a check can set the message and leave the parser in one return
  // statement.
  auto fail = [&error](const std::string& message) {
    error = "gridblast: " + message;
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the argument after the current one, whatever it looks like: "--scene --bot" names a
    // scene "--bot". An empty value is refused like a missing one, because the checks after the
    // loop could not tell it from an option that was not given.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = "gridblast: " + arg + " needs a value";
        return false;
      }
      // Moving i here makes the loop step over the value, which would otherwise be parsed as an
      // option of its own.
      out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--draw") {
      options.draw = true;
    } else if (arg == "--bot") {
      options.bot = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--scene") {
      if (!value(options.scene)) return std::nullopt;
    } else if (arg == "--level") {
      if (!value(options.level)) return std::nullopt;
    } else if (arg == "--prefs") {
      if (!value(options.prefs)) return std::nullopt;
    } else if (arg == "--ads") {
      if (!value(options.ads)) return std::nullopt;
    } else if (arg == "--lang") {
      if (!value(options.lang)) return std::nullopt;
    } else if (arg == "--script") {
      if (!value(options.script)) return std::nullopt;
    } else if (arg == "--record") {
      if (!value(options.record)) return std::nullopt;
    } else if (arg == "--replay") {
      if (!value(options.replay)) return std::nullopt;
    } else if (arg == "--relay") {
      if (!value(options.relay)) return std::nullopt;
    } else if (arg == "--make") {
      if (!value(options.make)) return std::nullopt;
    } else if (arg == "--join") {
      if (!value(options.join)) return std::nullopt;
    } else if (arg == "--rejoin") {
      if (!value(options.rejoin)) return std::nullopt;
    } else if (arg == "--delay") {
      if (!value(text)) return std::nullopt;
      std::istringstream in(text);
      int frames = 0;
      in >> frames;
      // The stream has to be at its end after the number: "4" passes, while "4x" and "4.5" leave
      // characters unread and are refused.
      if (in.fail() || !in.eof() || frames < 1 || frames > 30) return fail("--delay: \"" + text + "\" is not a number of frames from 1 to 30");
      options.delay = frames;
    } else if (arg == "--dump") {
      if (!value(options.dump)) return std::nullopt;
    } else if (arg == "--screenshot") {
      if (!value(options.screenshot)) return std::nullopt;
    } else if (arg == "--seed") {
      if (!value(text)) return std::nullopt;
      std::istringstream in(text);
      uint64_t seed = 0;
      in >> seed;
      // The sign is tested apart, because reading "-1" into an unsigned number does not fail but
      // wraps to a huge value. text[0] exists, since value() refuses an empty text.
      if (in.fail() || !in.eof() || text[0] == '-') return fail("--seed: \"" + text + "\" is not a whole number 0 or more");
      options.seed = seed;
    } else if (arg == "--size") {
      if (!value(text)) return std::nullopt;
      const size_t x = text.find('x');
      int w = 0, h = 0;
      // "1600x720" is read as "1600 720". Without an x the stream is empty, so the reads below
      // fail.
      std::istringstream in(x == std::string::npos ? std::string() : text.substr(0, x) + " " + text.substr(x + 1));
      in >> w >> h;
      // Skipping blanks before the end test allows spaces after the height, but "1600x720x2"
      // leaves "x2" behind and is refused.
      if (x == std::string::npos || in.fail() || !(in >> std::ws).eof() || w < 320 || h < 180 || w > 8192 || h > 8192) {
        return fail("--size: \"" + text + "\" is not a size such as 1600x720 (320x180 to 8192x8192)");
      }
      options.width = w;
      options.height = h;
    } else if (arg == "--seconds") {
      if (!value(text)) return std::nullopt;
      std::istringstream in(text);
      // The classic locale keeps the decimal point a dot, so "1.5" reads the same whatever the
      // global locale is.
      in.imbue(std::locale::classic());
      double seconds = 0.0;
      in >> seconds;
      if (in.fail() || !in.eof() || !std::isfinite(seconds) || seconds < 0.0)
        return fail("--seconds: \"" + text + "\" is not a number of seconds (0 or more)");
      options.seconds = seconds;
    } else {
      return fail("unknown argument \"" + arg + "\" (see --help)");
    }
  }
  if (!options.scene.empty() && !options.level.empty()) return fail("--scene and --level cannot be given together");
  if (!options.replay.empty()) {
    // A replay brings its own level, seed and players.
    if (!options.scene.empty() || !options.level.empty()) return fail("--replay plays the level it holds: give no --scene or --level");
    // Tests whether the optional holds a value, not whether it is nonzero: --seed 0 counts as
    // given, and so does --seconds 0 below.
    if (options.seed) return fail("--replay plays with the seed it holds: give no --seed");
    if (!options.script.empty() || options.bot || !options.record.empty()) {
      return fail("--replay plays the commands it holds: give no --script, --bot or --record");
    }
    if (options.seconds) return fail("--replay plays to the end it holds: give no --seconds");
  }
  // Each test adds 0 or 1, so rooms is the number of room options given, from 0 to 3.
  const int rooms = !options.make.empty() + !options.join.empty() + !options.rejoin.empty();
  if (!options.relay.empty()) {
    std::string host;
    uint16_t port = 0;
    // Checked even without a room option, as the address also serves the menu's online road. The
    // two parts are dropped here; OnlineMatch::Open splits the text again.
    if (!SplitHostPort(options.relay, host, port)) return fail("--relay: \"" + options.relay + "\" is not HOST:PORT");
  }
  // Comes before the next test, which can then count on rooms being 0 or 1.
  if (rooms > 1) return fail("--make, --join and --rejoin go one at a time");
  if (rooms == 1 && !options.relay.empty()) {
    // A script plays this seat's hands; the arena and the seed are the room's.
    if (!options.scene.empty() || !options.level.empty() || options.seed || !options.replay.empty() || !options.record.empty()) {
      return fail("--relay plays the room's arena with the room's seed: give no --scene, --level, --seed, --replay or --record");
    }
  } else if (rooms > 0) {
    // Only an empty relay leads here with a room option given; --relay alone passes both branches.
    return fail("--make, --join and --rejoin are for an online match: give the relay with --relay HOST:PORT");
  }
  if (!options.record.empty() && options.scene.empty() && options.level.empty()) {
    return fail("--record keeps a level's commands: give the level with --scene or --level");
  }
  // Unlike --dump, where "-" means standard output, a picture needs a real file name.
  if (options.screenshot == "-") return fail("--screenshot: give a file to write the picture to, such as end.png");
  return options;
}

}  // namespace gb
