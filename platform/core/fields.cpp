#include "platform/core/fields.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace gb {

Json FloatJson(float value) {
  if (!std::isfinite(value)) return nullptr;
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  *result.ptr = '\0';
  return std::strtod(text, nullptr);
}

std::string JsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an int";
    case Json::value_t::number_float: return "a float";
    case Json::value_t::string: return "a string \"" + j.get<std::string>() + "\"";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "a value";
  }
}

std::string FieldCodec<int>::FromJson(const Json& j, int& v) {
  if (j.is_number_integer() || j.is_number_unsigned()) {
    const auto wide = j.get<int64_t>();
    if (wide < INT32_MIN || wide > INT32_MAX) return "the int " + std::to_string(wide) + " is out of range";
    v = static_cast<int>(wide);
    return {};
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    if (std::floor(d) == d && std::abs(d) < 2147483647.0) {
      v = static_cast<int>(d);
      return {};
    }
  }
  return "expected an int, got " + JsonKind(j);
}

std::string FieldCodec<float>::FromJson(const Json& j, float& v) {
  if (!j.is_number()) return "expected a float, got " + JsonKind(j);
  const double d = j.get<double>();
  if (!std::isfinite(d)) return "expected a finite float";
  v = static_cast<float>(d);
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

std::string ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, const char* what) {
  if (j.is_array() && j.size() >= minCount && j.size() <= maxCount) {
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return std::string("expected ") + what + " of numbers";
      out[i] = j[i].get<float>();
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
  if (j.is_object() && j.contains("x") && j.contains("y") && j["x"].is_number() && j["y"].is_number()) {
    v = {j["x"].get<float>(), j["y"].get<float>()};
    return {};
  }
  float xy[2] = {0, 0};
  std::string error = ReadFloats(j, xy, 2, 2, "a vector [x, y]");
  if (error.empty()) v = {xy[0], xy[1]};
  return error;
}

std::string FieldCodec<Vector3>::FromJson(const Json& j, Vector3& v) {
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
  float rgba[4] = {1, 1, 1, 1};
  std::string error = ReadFloats(j, rgba, 3, 4, "a colour [r, g, b, a]");
  if (error.empty()) v = {rgba[0], rgba[1], rgba[2], rgba[3]};
  return error;
}

std::string ObjectPathOrEmpty(const GameObject* object) { return object ? object->path() : std::string(); }

Json ComponentRefJson(const Component* component) {
  if (!component) return nullptr;
  return component->gameObject().path() + "#" + component->TypeName();
}

void JsonFieldWriter::Visit(const char* name, FieldFlags, const FieldAccess& access) { result[name] = access.get(); }

void JsonFieldSetter::Visit(const char* name, FieldFlags flags, const FieldAccess& access) {
  if (found || name_ != name) return;
  found = true;
  if (flags == FieldFlags::kPrivate || !access.set) {
    error = "the field \"" + name_ + "\" cannot be set";
    return;
  }
  error = access.set(value_);
}

}  // namespace gb
