/*
 * A recorded run is turned into line-based text and back, and is gathered or fed out one frame at
 * a time. While a game runs, BeginFrame opens a frame with its timing and Done completes it with
 * the players' commands and the panel changes; Played then gives the run that WriteReplay puts on
 * disk. The way back is strict: ReadReplay hands the file to ParseReplay, which returns a whole
 * replay or none, with the faulty line named in error. On playback, NextFrame must move to a frame
 * before Give can hand out that frame's commands.
 */
#include "app/replay.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/level/game_manager.h"
#include "game/level/menu_exit.h"
#include "platform/core/files.h"
#include "platform/core/strings.h"

namespace gb {

#ifndef GRIDBLAST_VERSION
#define GRIDBLAST_VERSION "0"
#endif
// ParseReplay takes a replay only when its version line equals this string exactly.
const char* const kGameVersion = GRIDBLAST_VERSION;

namespace {

constexpr const char* kMagic = "gridblast replay 1";
constexpr size_t kMaxBytes = 64u << 20;     // some days of play
// Shared by both sides: the recorder stops adding frames at this number, and the parser refuses a
// larger count before it reserves memory for it.
constexpr size_t kMaxFrames = 4'000'000;

// FNV-1a over the bytes: enough to tell a damaged file from a sound one.
uint32_t Check(const std::string& text, size_t length) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < length; ++i) {
    // Without the cast, a byte above 127 would be sign-extended where char is signed, and the same
    // file would get another check on another platform.
    hash ^= static_cast<unsigned char>(text[i]);
    hash *= 16777619u;
  }
  return hash;
}

// Always eight digits, padded with zeros (255 gives "000000ff"), because the parser compares the
// check as text.
std::string Hex(uint32_t value) {
  char out[9];
  std::snprintf(out, sizeof out, "%08x", value);
  return out;
}

// Seventeen significant digits bring a double back bit for bit, so a replayed frame gets the very
// time step that was recorded.
std::string Exact(double value) {
  char out[32];
  std::snprintf(out, sizeof out, "%.17g", value);
  return out;
}

}  // namespace

// A level name wins over a scene name, so just one of the two is written. Draws of zero and an
// unset bot are left out, and the parser then keeps the defaults. A frame of half a second at
// normal speed reads "f 0.5 1 0 2b 0 4 1": no events, and the first player going way 2 with a
// bomb.
std::string ReplayText(const Replay& replay) {
  std::string text = std::string(kMagic) + "\nversion " + replay.version + "\n";
  text += replay.level.empty() ? "scene " + replay.scene + "\n" : "level " + replay.level + "\n";
  text += "seed " + std::to_string(replay.seed) + "\n";
  if (replay.draws > 0) text += "draws " + std::to_string(replay.draws) + "\n";
  if (replay.bot) text += "bot " + Exact(*replay.bot) + "\n";
  text += "frames " + std::to_string(replay.frames.size()) + "\n";
  for (const ReplayFrame& f : replay.frames) {
    text += "f " + Exact(f.seconds) + " " + Exact(f.timeScale) + " " + std::to_string(f.events);
    for (const PlayerCommand& c : f.commands) {
      text += " " + std::to_string(c.way) + (c.bomb ? "b" : "");
    }
    text += "\n";
  }
  // The check covers all the text before the end line, not the end line itself.
  return text + "end " + Hex(Check(text, text.size())) + "\n";
}

std::optional<Replay> ParseReplay(const std::string& text, const std::string& file, std::string& error) {
  int lineNumber = 0;
  auto fault = [&](const std::string& what) {
    error = file + ": line " + std::to_string(lineNumber) + ": " + what;
    return std::nullopt;
  };
  if (text.size() > kMaxBytes) return fault("longer than a replay can be");
  Replay replay;
  size_t at = 0, frames = 0;
  bool counted = false, ended = false;
  while (at < text.size()) {
    const size_t eol = text.find('\n', at);
    // Even the end line needs its newline, so a file missing just its last byte is refused.
    if (eol == std::string::npos) {
      ++lineNumber;
      return fault("the file ends inside a line: it was cut short");
    }
    const std::string line = text.substr(at, eol - at);
    const size_t lineStart = at;
    at = eol + 1;
    ++lineNumber;
    if (ended) return fault("nothing may follow the end line");
    if (lineNumber == 1) {
      if (line != kMagic) return fault("not a replay of this game (it must begin \"" + std::string(kMagic) + "\")");
      continue;
    }
    std::istringstream in(line);
    // Keeps the decimal point a dot, whatever locale the program has set.
    in.imbue(std::locale::classic());
    std::string key;
    in >> key;
    // What follows the key and one space, taken whole, so a name may hold spaces.
    auto rest = [&] { return line.size() > key.size() + 1 ? line.substr(key.size() + 1) : std::string(); };
    if (key == "version") {
      replay.version = rest();
      if (replay.version != kGameVersion) {
        return fault("a replay of version " + QuotedText(replay.version) + ", and this game is " + QuotedText(kGameVersion));
      }
    } else if (key == "scene" || key == "level") {
      (key == "scene" ? replay.scene : replay.level) = rest();
      if (rest().empty()) return fault("the " + key + " has no name");
    } else if (key == "seed") {
      unsigned long long seed = 0;
      // Reaching the end of the line is part of the test: "12x" reads as 12 but stops at the x,
      // and is refused.
      if (!(in >> seed) || !in.eof()) return fault("the seed is not a whole number");
      replay.seed = seed;
    } else if (key == "draws") {
      unsigned long long draws = 0;
      if (!(in >> draws) || !in.eof() || draws > (1ull << 40)) return fault("the draws are not a whole number");
      replay.draws = draws;
    } else if (key == "bot") {
      double reaction = 0;
      if (!(in >> reaction) || !std::isfinite(reaction) || reaction < 0 || reaction > 10) {
        return fault("the bot's reaction is not a number of seconds from 0 to 10");
      }
      replay.bot = reaction;
    } else if (key == "frames") {
      if (!(in >> frames) || frames > kMaxFrames) return fault("the count of frames is not a whole number up to " + std::to_string(kMaxFrames));
      counted = true;
      replay.frames.reserve(frames);
    } else if (key == "f") {
      if (!counted) return fault("a frame before the count of frames");
      if (replay.frames.size() >= frames) return fault("more frames than the count says");
      ReplayFrame f;
      int events = 0;
      // NaN would slip through both range comparisons, so finiteness is tested separately.
      if (!(in >> f.seconds >> f.timeScale >> events) || !std::isfinite(f.seconds) || f.seconds < 0 || f.seconds > 1 ||
          !std::isfinite(f.timeScale) || f.timeScale < 0 || f.timeScale > 100 || events < 0 || events > 7) {
        return fault("a frame reads \"f SECONDS SCALE EVENTS\" then four players (seconds 0 to 1, events 0 to 7)");
      }
      f.events = static_cast<uint8_t>(events);
      for (PlayerCommand& c : f.commands) {
        std::string token;
        // One digit, or a digit and "b": "3b" is way 3 with a bomb, while "5", "3x" and "12" are
        // refused.
        if (!(in >> token) || token.empty() || token.size() > 2 || token[0] < '0' || token[0] > '4' ||
            (token.size() == 2 && token[1] != 'b')) {
          return fault("a player's command is a way from 0 to 4, with \"b\" when a bomb went down");
        }
        c.way = static_cast<uint8_t>(token[0] - '0');
        c.bomb = token.size() == 2;
      }
      std::string more;
      if (in >> more) return fault("a frame has more than four players");
      replay.frames.push_back(f);
    } else if (key == "end") {
      std::string check;
      in >> check;
      // lineStart is where the end line begins, so this hashes the same bytes ReplayText did when
      // it made the check.
      if (check != Hex(Check(text, lineStart))) return fault("the file is damaged: its check does not match what it holds");
      ended = true;
    } else {
      return fault("unknown line " + QuotedText(key));
    }
  }
  if (!ended) {
    // Moves past the last line read, to name the line where the end should have been.
    ++lineNumber;
    return fault("the end line is missing: the file was cut short");
  }
  if (replay.version.empty()) return fault("no version");
  // Equal emptiness means both names are missing or both are given; either is refused.
  if (replay.scene.empty() == replay.level.empty()) return fault("a replay names one scene or one level");
  if (replay.frames.size() != frames) return fault("the count says " + std::to_string(frames) + " frames and the file holds " + std::to_string(replay.frames.size()));
  return replay;
}

std::optional<Replay> ReadReplay(const std::string& path, std::string& error) {
  std::string text, problem;
  if (!ReadFile(path, text, problem, kMaxBytes)) {
    error = problem;
    return std::nullopt;
  }
  return ParseReplay(text, path, error);
}

bool WriteReplay(const Replay& replay, const std::string& path, std::string& error) {
  // Written beside, then put in place: a run cut short leaves no half file.
  const std::string part = path + ".part";
  {
    // Binary mode keeps each newline a single byte, as the check counted it. The enclosing block
    // closes the stream before the rename, so the file is not still open when it is moved.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << ReplayText(replay);
    if (!out) {
      error = path + ": cannot be written";
      return false;
    }
  }
  std::error_code failed;
  std::filesystem::rename(part, path, failed);
  if (failed) {
    error = path + ": cannot be written (" + failed.message() + ")";
    return false;
  }
  return true;
}

void ReplayRecorder::BeginFrame(double seconds, float timeScale) {
  // A level played longer than a replay holds is kept to its first hours.
  if (replay_.frames.size() >= kMaxFrames) {
    open_ = false;
    full_ = true;
    return;
  }
  ReplayFrame f;
  f.seconds = seconds;
  f.timeScale = timeScale;
  replay_.frames.push_back(f);
  open_ = true;
}

// Works on a copy, leaving the recorder as it is. A frame that was begun but never reached Done
// has no commands of its own yet, so it is dropped.
Replay ReplayRecorder::Played() const {
  Replay played = replay_;
  if (open_ && !played.frames.empty()) played.frames.pop_back();
  return played;
}

void ReplayRecorder::Done(const FrameCommands& done) {
  // Once the recorder is full, later commands must not overwrite those of the last frame kept.
  if (replay_.frames.empty() || full_) return;
  open_ = false;
  ReplayFrame& f = replay_.frames.back();
  f.commands = done;
  // The panels that came or went since the players last moved: the replay
  // opens or closes them before this frame (the frame keeps its time scale,
  // so the moment within the frame changes nothing).
  const GameManager* manager = GameManager::instance.get();
  const MenuExit* menu = MenuExit::instance.get();
  const bool start = manager && Shown(manager->panelStart);
  const bool pause = menu && Shown(menu->panelExit);
  // Only changes are stored: a pause panel that opens sets kPause once, the frames while it stays
  // up set nothing, and its closing sets kResume. A missing manager or menu counts as a hidden
  // panel.
  f.events = static_cast<uint8_t>((startWasShown_ && !start ? ReplayFrame::kStart : 0) |
                                  (!pauseWasShown_ && pause ? ReplayFrame::kPause : 0) |
                                  (pauseWasShown_ && !pause ? ReplayFrame::kResume : 0));
  startWasShown_ = start;
  pauseWasShown_ = pause;
}

// Past the last frame this returns null, and goes on doing so on later calls. The pointer leads
// into the player's own replay.
const ReplayFrame* ReplayPlayer::NextFrame() {
  current_ = next_ < replay_.frames.size() ? &replay_.frames[next_++] : nullptr;
  return current_;
}

void ReplayPlayer::Give(FrameCommands& commands) {
  // With no current frame, before the first or after the last, the caller's commands stay
  // untouched.
  if (current_) commands = current_->commands;
}

}  // namespace gb
