#pragma once
// The JSON side of field descriptions: the visitors that write every field of
// a component into a JSON object (the dump) and set one field from a JSON
// value (level maps). Only the code that reads or writes JSON includes this.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/fields.h"

namespace gb {

// A float as JSON at float precision: 0.2f prints as 0.2, not 0.20000000298.
Json FloatJson(float value);
// The same digits without std::to_chars, for standard libraries that lack it.
std::string ShortestFloatText(float value);

// Parses the JSON text of a file. Nesting is bounded before the library's
// parser sees the text, so a hostile file cannot exhaust the stack; on a fault nothing,
// and error names the file and the place ("FILE: not valid JSON, at line 3,
// column 14").
std::optional<Json> ParseJsonText(const std::string& text, const std::string& file, std::string& error,
                                  int maxNesting = 64);

// Writes every field of a component as a JSON object (name -> value).
class JsonFieldWriter : public FieldVisitor {
 public:
  void Visit(const char* name, FieldFlags flags, const FieldAccess& access) override;
  Json result = Json::object();
};

// Sets one field by name from a JSON value, checking a number against the
// field's range first. found/error tell what happened.
class JsonFieldSetter : public FieldVisitor {
 public:
  JsonFieldSetter(std::string name, Json value) : name_(std::move(name)), value_(std::move(value)) {}
  void Visit(const char* name, FieldFlags flags, const FieldAccess& access) override;

  bool found = false;
  std::string error;

 private:
  std::string name_;
  Json value_;
};

// A small struct as a JSON object (a wheel's piece, an animator's clip),
// each of its fields named once in one list that serves both directions:
//
//   auto fields = [](auto& piece, auto each) {
//     each("amount", piece.amount);
//     each("icon", piece.icon);
//   };
//
// Reading takes the keys it is given (the others keep the struct's
// defaults), refuses a key the list lacks, and names a fault "KEY: what";
// what ("a piece") names the struct in the messages. Checks across fields
// are the caller's, on the value read.
template <class T, class Fields>
void ObjectToJson(const T& value, Json& out, Fields fields) {
  out = Json::object();
  fields(value, [&out](const char* name, const auto& field) { FieldCodec<std::decay_t<decltype(field)>>::ToJson(field, out[name]); });
}

template <class T, class Fields>
std::string ObjectFromJson(const Json& j, T& value, const std::string& what, Fields fields) {
  T read{};
  std::string names;
  fields(read, [&names](const char* name, const auto&) { names += (names.empty() ? "" : ", ") + std::string(name); });
  if (!j.is_object()) return "expected " + what + " {" + names + "}, got " + JsonKind(j);
  for (const auto& item : j.items()) {
    const std::string key = item.key();
    const Json& given = item.value();
    bool known = false;
    std::string error;
    fields(read, [&](const char* name, auto& field) {
      if (known || key != name) return;
      known = true;
      error = FieldCodec<std::decay_t<decltype(field)>>::FromJson(given, field);
    });
    if (!known) error = what + " has no " + QuotedText(key) + " (" + names + ")";
    if (!error.empty()) return key + ": " + error;
  }
  value = std::move(read);
  return {};
}

}  // namespace gb
