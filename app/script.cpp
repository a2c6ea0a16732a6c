/*
 * Turns script text into a list of timed commands, refusing the whole script at its first bad
 * line. ParseScript strips comments and blanks and hands each remaining line to ParseLine, which
 * fills the command in place and answers with an error text, empty when all is well. Session then
 * walks the sorted list once, forward only.
 */
#include "app/script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace gb {
namespace {

// The whole token must be one finite number: "0.5s" reads as 0.5 but stops before the end, so the
// eof test refuses it. The classic locale keeps the decimal point a dot whatever the system's
// language.
bool ParseNumber(const std::string& token, double& out) {
  if (token.empty()) return false;
  std::istringstream in(token);
  in.imbue(std::locale::classic());
  in >> out;
  return !in.fail() && in.eof() && std::isfinite(out);
}

std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Parses one non-empty line; returns an error text or "".
std::string ParseLine(const std::string& line, ScriptCommand& command) {
  std::istringstream in(line);
  std::string at, time, verb;
  in >> at >> time >> verb;
  if (at != "at") return "expected \"at T stick|key|click|slide ...\", got " + QuotedText(line);
  double t = 0.0;
  if (!ParseNumber(time, t) || t < 0.0) return QuotedText(time) + " is not a time in seconds (0 or more)";
  command.time = t;
  if (verb.empty()) return "a command (stick, key, click or slide) must follow the time";

  // The arguments stay in one piece because object paths may hold spaces; click and slide read
  // them from here, stick and key split them into words.
  std::string rest;
  std::getline(in, rest);
  rest = Trim(rest);
  std::istringstream args(rest);

  if (verb == "stick") {
    command.kind = ScriptCommand::Kind::kStick;
    std::string n, h, v, extra;
    args >> n >> h >> v >> extra;
    double number = 0.0, hv = 0.0, vv = 0.0;
    // The bounds and the floor test make the later cast to int exact: 2 passes, 2.5 and 0 do not.
    // Whether the scene has that many joysticks is checked only when the command runs.
    if (!ParseNumber(n, number) || number < 1.0 || std::floor(number) != number || number > 16.0)
      return "stick: " + QuotedText(n) + " is not a joystick number (1, 2, ...)";
    if (!ParseNumber(h, hv) || hv < -1.0 || hv > 1.0) return "stick: H must be a number in [-1, 1], got " + QuotedText(h);
    if (!ParseNumber(v, vv) || vv < -1.0 || vv > 1.0) return "stick: V must be a number in [-1, 1], got " + QuotedText(v);
    if (!extra.empty()) return "stick takes N H V; unexpected " + QuotedText(extra);
    command.stick = static_cast<int>(number);
    command.h = static_cast<float>(hv);
    command.v = static_cast<float>(vv);
    return {};
  }
  if (verb == "key") {
    command.kind = ScriptCommand::Kind::kKey;
    std::string name, extra;
    args >> name >> extra;
    if (name.empty()) return "key needs a key name (space, return, a, ...)";
    if (!extra.empty()) return "key takes one name; unexpected " + QuotedText(extra);
    command.key = KeyFromName(name);
    if (command.key == KeyCode::None) return "unknown key " + QuotedText(name);
    return {};
  }
  if (verb == "slide") {
    command.kind = ScriptCommand::Kind::kSlide;
    // The last space parts path from value, so "Canvas/My Slider 0.5" gives "Canvas/My Slider" and
    // 0.5. A lone "0.5" has no space and is refused.
    const size_t space = rest.find_last_of(' ');
    double value = 0.0;
    if (space == std::string::npos || !ParseNumber(rest.substr(space + 1), value)) {
      return "slide needs the path of a slider and a value (Canvas/Settings/Volume 0.5)";
    }
    command.path = Trim(rest.substr(0, space));
    command.value = static_cast<float>(value);
    return {};
  }
  if (verb == "click") {
    command.kind = ScriptCommand::Kind::kClick;
    if (rest.empty()) return "click needs the path of an object (Canvas/Panel/Button)";
    command.path = rest;
    return {};
  }
  return "unknown command " + QuotedText(verb) + " (stick, key, click or slide)";
}

}  // namespace

std::optional<Script> ParseScript(const std::string& text, const std::string& fileName, std::string& error) {
  Script script;
  script.fileName = fileName;
  std::istringstream in(text);
  std::string raw;
  int lineNumber = 0;
  while (std::getline(in, raw)) {
    ++lineNumber;
    // A '#' anywhere starts a comment, so no path can contain one.
    const size_t hash = raw.find('#');
    const std::string line = Trim(hash == std::string::npos ? raw : raw.substr(0, hash));
    if (line.empty()) continue;
    ScriptCommand command;
    command.line = lineNumber;
    const std::string problem = ParseLine(line, command);
    if (!problem.empty()) {
      error = fileName + ":" + std::to_string(lineNumber) + ": " + problem;
      return std::nullopt;
    }
    script.commands.push_back(std::move(command));
  }
  // Lines may stand in any order, but Session stops at the first command not yet due: unsorted, an
  // "at 1" below an "at 2" would wait until 2. Equal times keep their file order.
  std::stable_sort(script.commands.begin(), script.commands.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
  return script;
}

}  // namespace gb
