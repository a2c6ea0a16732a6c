/*
 * Turns component fields into JSON for the dump and sets them again from JSON values. A field's
 * description wraps it in a get and a set function built on its FieldCodec; JsonFieldWriter calls
 * get for the fields it visits, while JsonFieldSetter picks one by name, checks its range and
 * calls set. The FromJson codecs here return an empty string on success and otherwise a message,
 * and assign their target only after the whole value has been accepted. ParseJsonText turns file
 * text into Json, and the reference functions look up live objects by path through the current
 * Engine.
 */
#include "platform/core/field_json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/game_object.h"
#include "platform/core/json_reader.h"

namespace gb {

std::string ShortestFloatText(float value) {
  // The fewest significant digits that read back as the same float.
  char text[32];
  // Nine significant digits are enough to tell any two floats apart, so the loop ends with a text
  // that reads back exactly for finite values. 0.2f already stops at one digit, "0.2".
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}

// Passes the float through its shortest text instead of widening it directly: 0.2f cast to double
// would be written as 0.20000000298023224, while "0.2" read as a double is written as 0.2.
Json FloatJson(float value) {
  // JSON has no infinity or NaN, so these become null.
  if (!std::isfinite(value)) return nullptr;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  char text[32];
  // to_chars writes no terminator, and strtod below needs one; the shortest form of a float is far
  // shorter than 32 characters, so there is room for it.
  const auto result = std::to_chars(text, text + sizeof text, value);
  *result.ptr = '\0';
  return std::strtod(text, nullptr);
#else
  // A standard library without float to_chars (the browser build's).
  return std::strtod(ShortestFloatText(value).c_str(), nullptr);
#endif
}

std::string JsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a bool";
    // The library keeps non-negative parsed integers as unsigned and negative ones as signed; a
    // message makes no difference between them.
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an int";
    case Json::value_t::number_float: return "a float";
    case Json::value_t::string: return "a string " + QuotedText(j.get<std::string>());
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "a value";
  }
}

namespace {

// A number as a person writes it: 12, 0.5, 1e+300.
std::string NumberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

}  // namespace

// Builds the result one character at a time, counting characters rather than bytes: a two-byte
// letter or an escape such as \x1f adds one to shown.
std::string QuotedText(std::string_view text, size_t most) {
  std::string out = "\"";
  size_t shown = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Tested before the next character is added, so a text of exactly `most` characters is shown
    // whole, without the dots.
    if (shown == most) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // Whole UTF-8 sequences pass (Russian and Turkish names); stray bytes are escaped.
      const size_t length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 0;
      // A sequence cut off by the end of the text is not whole, and this test also keeps the loop
      // below from reading past the end. For the bytes c3 a9 the length is 2, and a9 & c0 gives
      // 80, so both pass together; a lone a9 has length 0 and is written as \xa9.
      bool whole = length > 0 && i + length <= text.size();
      for (size_t k = 1; whole && k < length; ++k) whole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
      if (whole) {
        out.append(text.substr(i, length));
        // The loop's own ++i steps over the last byte of the sequence.
        i += length - 1;
      } else {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
        out += escaped;
      }
    }
    ++shown;
  }
  return out + "\"";
}

namespace json {
void Set(Json& out, std::nullptr_t) { out = nullptr; }
void Set(Json& out, bool value) { out = value; }
void Set(Json& out, int value) { out = value; }
void Set(Json& out, float value) { out = FloatJson(value); }
void Set(Json& out, const std::string& value) { out = value; }
void MakeArray(Json& out) { out = Json::array(); }
// The reference points into the array's own storage, so it must be filled before the next Append,
// which may move the elements. The vector codec does so, writing each item as soon as its place is
// made.
Json& Append(Json& array) {
  array.push_back(nullptr);
  return array.back();
}
bool IsArray(const Json& j) { return j.is_array(); }
size_t Size(const Json& j) { return j.size(); }
const Json& At(const Json& array, size_t index) { return array[index]; }
// Integers are converted too, so a range given in doubles can be checked against int fields. A
// bool is not a number here.
bool AsNumber(const Json& j, double& out) {
  if (!j.is_number()) return false;
  out = j.get<double>();
  return true;
}
}  // namespace json

void FieldCodec<Vector2>::ToJson(const Vector2& v, Json& out) { out = Json::array({FloatJson(v.x), FloatJson(v.y)}); }

void FieldCodec<Vector2Int>::ToJson(const Vector2Int& v, Json& out) { out = Json::array({v.x, v.y}); }

std::string FieldCodec<Vector2Int>::FromJson(const Json& j, Vector2Int& v) {
  if (!j.is_array() || j.size() != 2) return "expected a cell [column, row], got " + JsonKind(j);
  Vector2Int cell;
  // Parses into a local cell, so a bad row cannot leave v with a new column and an old row.
  for (int* part : {&cell.x, &cell.y}) {
    std::string error = FieldCodec<int>::FromJson(j[part == &cell.x ? 0 : 1], *part);
    if (!error.empty()) return "a cell [column, row]: " + error;
  }
  v = cell;
  return {};
}

void FieldCodec<Vector3>::ToJson(const Vector3& v, Json& out) {
  out = Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)});
}

void FieldCodec<Color>::ToJson(const Color& v, Json& out) {
  out = Json::array({FloatJson(v.r), FloatJson(v.g), FloatJson(v.b), FloatJson(v.a)});
}

void EnumToJson(int value, const EnumName* names, size_t count, Json& out) {
  for (size_t i = 0; i < count; ++i) {
    if (names[i].value == value) {
      out = names[i].name;
      return;
    }
  }
  // A value with no entry in the table is written as the first name, and an empty table gives an
  // empty string.
  out = count ? names[0].name : "";
}

// Matches a string by exact, case-sensitive name, or an integer by its value. With the names {0,
// "ExtraBomb"} and {1, "BlastRadius"}, both "BlastRadius" and 1 give 1, while 1.0 is refused
// because it is stored as a float. The message lists the names that would have been accepted.
std::string EnumFromJson(const Json& j, const EnumName* names, size_t count, const char* what, int& value) {
  for (size_t i = 0; i < count; ++i) {
    if ((j.is_string() && j.get<std::string>() == names[i].name) ||
        (j.is_number_integer() && j.get<int64_t>() == names[i].value)) {
      value = names[i].value;
      return {};
    }
  }
  std::string list;
  for (size_t i = 0; i < count; ++i) list += (i ? ", " : "") + std::string(names[i].name);
  return std::string("expected ") + what + " (" + list + "), got " + JsonKind(j);
}

std::string FieldCodec<int>::FromJson(const Json& j, int& v) {
  // Must come before the signed case: is_number_integer is also true for unsigned values, and one
  // above the int64_t range would turn negative when read as signed.
  if (j.is_number_unsigned()) {
    const auto wide = j.get<uint64_t>();
    if (wide > static_cast<uint64_t>(INT32_MAX)) return "the int " + std::to_string(wide) + " is out of range";
    v = static_cast<int>(wide);
    return {};
  }
  if (j.is_number_integer()) {
    const auto wide = j.get<int64_t>();
    if (wide < INT32_MIN || wide > INT32_MAX) return "the int " + std::to_string(wide) + " is out of range";
    v = static_cast<int>(wide);
    return {};
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // Accepts a float that is a whole number, so 3.0 gives 3 and 3.5 is refused. The bound keeps
    // the cast within int's range and also turns away infinity; NaN fails the first comparison.
    if (std::floor(d) == d && std::abs(d) < 2147483647.0) {
      v = static_cast<int>(d);
      return {};
    }
  }
  return "expected an int, got " + JsonKind(j);
}

namespace {

// A JSON number as a float: false when it is none or beyond a float's range.
bool AsFloat(const Json& j, float& out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  // Checked before the cast, since converting a double beyond float's range is undefined. 1e39
  // stops here, the largest float being about 3.4e38.
  if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

}  // namespace

std::string FieldCodec<float>::FromJson(const Json& j, float& v) {
  if (!j.is_number()) return "expected a float, got " + JsonKind(j);
  // The kind was checked above, so a failure here can only mean the range.
  if (!AsFloat(j, v)) return "the number " + NumberText(j.get<double>()) + " is beyond what a float holds";
  return {};
}

void FieldCodec<double>::ToJson(const double& v, Json& out) { out = v; }

std::string FieldCodec<double>::FromJson(const Json& j, double& v) {
  if (!j.is_number()) return "expected a number, got " + JsonKind(j);
  const double x = j.get<double>();
  if (!std::isfinite(x)) return "expected a finite number";
  v = x;
  return {};
}

std::string FieldCodec<bool>::FromJson(const Json& j, bool& v) {
  if (!j.is_boolean()) return "expected a bool, got " + JsonKind(j);
  v = j.get<bool>();
  return {};
}

std::string FieldCodec<std::string>::FromJson(const Json& j, std::string& v) {
  if (!j.is_string()) return "expected a string, got " + JsonKind(j);
  v = j.get<std::string>();
  return {};
}

namespace {

// Fills out from a list of minCount to maxCount numbers; out needs room for maxCount. Places the
// list does not reach keep what the caller put there, which is how defaults work. A bad item
// leaves the earlier ones already written, so callers pass a scratch array and copy it only when
// the error is empty.
std::string ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, const char* what) {
  if (j.is_array() && j.size() >= minCount && j.size() <= maxCount) {
    for (size_t i = 0; i < j.size(); ++i) {
      if (!AsFloat(j[i], out[i])) return std::string("expected ") + what + " of numbers a float holds";
    }
    return {};
  }
  return std::string("expected ") + what + ", got " + JsonKind(j);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string FieldCodec<Vector2>::FromJson(const Json& j, Vector2& v) {
  if (j.is_string()) {
    const std::string name = j.get<std::string>();
    if (name == "up") v = Vector2::up();
    else if (name == "down") v = Vector2::down();
    else if (name == "left") v = Vector2::left();
    else if (name == "right") v = Vector2::right();
    else return "expected a direction (up, down, left, right), got \"" + name + "\"";
    return {};
  }
  // Both keys are tested first because reading a missing key from a const Json is not allowed. An
  // object lacking either one falls through to the list reader, which reports it.
  if (j.is_object() && j.contains("x") && j.contains("y")) {
    float x = 0, y = 0;
    if (!AsFloat(j["x"], x) || !AsFloat(j["y"], y)) return "expected a vector {\"x\": .., \"y\": ..} of numbers a float holds";
    v = {x, y};
    return {};
  }
  float xy[2] = {0, 0};
  std::string error = ReadFloats(j, xy, 2, 2, "a vector [x, y]");
  if (error.empty()) v = {xy[0], xy[1]};
  return error;
}

std::string FieldCodec<Vector3>::FromJson(const Json& j, Vector3& v) {
  // Two numbers are enough: [3, 4] gives (3, 4, 0).
  float xyz[3] = {0, 0, 0};
  std::string error = ReadFloats(j, xyz, 2, 3, "a vector [x, y, z]");
  if (error.empty()) v = {xyz[0], xyz[1], xyz[2]};
  return error;
}

std::string FieldCodec<Color>::FromJson(const Json& j, Color& v) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      int bytes[4] = {0, 0, 0, 0};
      int count = 0;
      // Takes two digits at a time after the '#', three pairs for 7 characters and four for 9.
      // "#ff8000" gives 255, 8 * 16 + 0 = 128, and 0.
      for (size_t i = 1; i + 1 < s.size(); i += 2) {
        const int hi = HexDigit(s[i]);
        const int lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return "expected a colour \"#rrggbb\", got \"" + s + "\"";
        bytes[count++] = hi * 16 + lo;
      }
      // Tiled writes the alpha first: #aarrggbb.
      v = count == 4 ? Color::FromBytes(bytes[1], bytes[2], bytes[3], bytes[0])
                     : Color::FromBytes(bytes[0], bytes[1], bytes[2]);
      return {};
    }
    return "expected a colour \"#rrggbb\", got \"" + s + "\"";
  }
  // A list of three numbers keeps the alpha of 1, fully opaque.
  float rgba[4] = {1, 1, 1, 1};
  std::string error = ReadFloats(j, rgba, 3, 4, "a colour [r, g, b, a]");
  if (error.empty()) v = {rgba[0], rgba[1], rgba[2], rgba[3]};
  return error;
}

void ObjectRefJson(const GameObject* object, Json& out) {
  if (object) {
    out = object->path();
  } else {
    out = nullptr;
  }
}

void ComponentRefJson(const Component* component, Json& out) {
  if (component) {
    out = component->gameObject().path() + "#" + component->TypeName();
  } else {
    out = nullptr;
  }
}

std::optional<Json> ParseJsonText(const std::string& text, const std::string& file, std::string& error, int maxNesting) {
  // Read quickly, nested no deeper than allowed; what the quick reader leaves
  // is checked and read as before, and a fault is placed.
  if (std::optional<Json> quick = ReadJsonQuickly(text, maxNesting)) return quick;
  // Measures the nesting before the full parse, stopping at the first bracket past the limit.
  // Brackets inside strings do not count, hence the tracking of quotes and of backslashes, which
  // keep an escaped quote from ending the string. Unbalanced brackets are left for the parser to
  // report.
  int depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxNesting) {
        error = file + ": nested deeper than " + std::to_string(maxNesting) + " levels, at " + PlaceInText(text, i);
        return std::nullopt;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    // The parser counts bytes from 1 while PlaceInText takes an offset from 0, so one is taken off
    // unless the count is already 0.
    error = file + ": not valid JSON, at " + PlaceInText(text, e.byte > 0 ? e.byte - 1 : 0);
    return std::nullopt;
  }
}

std::string ObjectRefFromJson(const Json& j, GameObject*& out) {
  out = nullptr;
  if (j.is_null()) return {};
  if (!j.is_string()) return "expected the path of an object, got " + JsonKind(j);
  const std::string path = j.get<std::string>();
  // Without a running engine no path can be resolved, and the result is the same message as for a
  // path that leads nowhere.
  Engine* engine = Engine::TryCurrent();
  out = engine ? engine->FindByPath(path) : nullptr;
  return out ? std::string() : "no object is at " + QuotedText(path, 80);
}

std::string ComponentRefFromJson(const Json& j, Component*& out) {
  out = nullptr;
  if (j.is_null()) return {};
  if (!j.is_string()) return "expected the path of a component (\"Canvas/Play#Button\"), got " + JsonKind(j);
  const std::string text = j.get<std::string>();
  // Splits at the last '#', so an object's path may itself contain one. "Canvas/Play#Button" gives
  // the path "Canvas/Play" and the type "Button".
  const size_t hash = text.rfind('#');
  if (hash == std::string::npos) return "expected the path of a component (\"Canvas/Play#Button\"), got " + QuotedText(text, 80);
  GameObject* object = nullptr;
  // The path is passed on as a JSON string, never null, so an empty error means object was found
  // and can be used below without a check.
  if (std::string error = ObjectRefFromJson(Json(text.substr(0, hash)), object); !error.empty()) return error;
  const std::string type = text.substr(hash + 1);
  // The first component with that type name is taken when the object has several.
  for (const auto& c : object->components()) {
    if (type == c->TypeName()) {
      out = c.get();
      return {};
    }
  }
  return QuotedText(text.substr(0, hash), 80) + " has no " + type;
}

std::string NotTheFieldsKind(const Component* component) {
  return std::string("a ") + component->TypeName() + " is not what the field holds";
}

// Ignores the flags, so private and computed fields are written too. result[name] adds the member
// if it is new, and get then fills it in place.
void JsonFieldWriter::Visit(const char* name, FieldFlags, const FieldAccess& access) { access.get(result[name]); }

// Called for field after field; the first one with the wanted name is handled and later ones are
// skipped. If no name matches, found stays false and error is not touched.
void JsonFieldSetter::Visit(const char* name, FieldFlags flags, const FieldAccess& access) {
  if (found || name_ != name) return;
  found = true;
  // Computed values without a setter come with the private flag and an empty set, so they are
  // refused here as well.
  if (flags == FieldFlags::kPrivate || !access.set) {
    error = "the field \"" + name_ + "\" cannot be set";
    return;
  }
  double number = 0.0;
  // Checked before set, so a refused number leaves the field as it was: with a range of 0.5 to 20,
  // 25 gives "25 is out of range (0.5 to 20)". A value that is no number skips this test and gets
  // its message from the codec. Writing the test as a negation also refuses NaN.
  if (access.range.bounded && json::AsNumber(value_, number) &&
      !(number >= access.range.min && number <= access.range.max)) {
    error = NumberText(number) + " is out of range (" + NumberText(access.range.min) + " to " +
            NumberText(access.range.max) + ")";
    return;
  }
  error = access.set(value_);
}

}  // namespace gb
