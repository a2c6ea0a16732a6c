#pragma once
// The command line of the gridblast binary:
//
//   gridblast [--headless] [--scene NAME | --level FILE.tmj] [--prefs FILE]
//             [--lang CODE] [--seed N] [--script FILE] [--seconds T]
//             [--dump FILE|-] [--screenshot FILE.png] [--size WxH]
//             [--ads KEY=VALUE,...] [--record FILE] [--replay FILE]

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gb {

struct Options {
  bool headless = false;
  bool draw = false;       // headless: every frame drawn, as with a window
  bool help = false;
  bool bot = false;        // a bot plays the first player of every level
  double botReaction = 0;  // seconds the bot sees the ghosts late (0: a perfect bot)
  std::string scene;       // a registered scene; empty: the first of the build order
  std::string level;       // a map file to build a level scene from
  std::string prefs;       // store file; empty: the one in the user's data folder
  std::string lang;        // stands in for the device language
  std::string ads;         // overrides of the simulated ad service's settings
  std::optional<uint64_t> seed;
  std::string script;
  std::string record;      // a replay file written at the end: the first level's commands
  std::string replay;      // a replay file played back
  // An online match through a relay: its address, and a room to make (a
  // level), join (a code) or come back to (CODE:SEAT:TOKEN).
  std::string relay, make, join, rejoin;
  std::optional<int> delay;  // the input delay in frames; none: from the round trip
  std::optional<double> seconds;
  std::string dump;        // file, or "-" for standard output
  std::string screenshot;  // PNG file
  int width = 0;           // window or headless picture size in pixels; 0: 1280 x 720
  int height = 0;
};

// Parses argv; on a fault returns nothing and sets error to one line.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

extern const char* const kUsage;

// The relay the menu's ONLINE road goes to without --relay: one on this machine.
inline constexpr const char* kDefaultRelay = "127.0.0.1:8765";

}  // namespace gb
