#pragma once
// Field descriptions: every component lists its fields by the names the code
// uses, once, in Describe(). The same description serves the JSON dump (read)
// and level maps (write a field from a map property).
//
//   void Describe(FieldVisitor& v) override {
//     v.Field("speed", speed);
//     v.Field("direction", direction, FieldFlags::kPrivate);
//   }
//
// A type becomes describable by specialising FieldCodec<T> with
//   static nlohmann::json ToJson(const T&);
//   static std::string FromJson(const nlohmann::json&, T&);   // "" on success

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace gb {

// Ordered, so a dump lists fields in the order the code declares them.
using Json = nlohmann::ordered_json;

// A float as JSON at float precision: 0.2f prints as 0.2, not 0.20000000298.
Json FloatJson(float value);

template <class T>
struct FieldCodec;

enum class FieldFlags : unsigned {
  kNone = 0,
  kPrivate = 1,  // shown in the dump, never set from a map
};

struct FieldAccess {
  std::function<Json()> get;
  std::function<std::string(const Json&)> set;  // empty when the field cannot be set from data
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Visit(const char* name, FieldFlags flags, const FieldAccess& access) = 0;

  template <class T>
  void Field(const char* name, T& value, FieldFlags flags = FieldFlags::kNone) {
    FieldAccess access;
    access.get = [&value] { return FieldCodec<T>::ToJson(value); };
    if (flags != FieldFlags::kPrivate) {
      access.set = [&value](const Json& j) { return FieldCodec<T>::FromJson(j, value); };
    }
    Visit(name, flags, access);
  }
};

// Names of JSON kinds for error messages ("expected an int, got a string").
std::string JsonKind(const Json& j);

template <>
struct FieldCodec<int> {
  static Json ToJson(const int& v) { return v; }
  static std::string FromJson(const Json& j, int& v);
};
template <>
struct FieldCodec<float> {
  static Json ToJson(const float& v) { return FloatJson(v); }
  static std::string FromJson(const Json& j, float& v);
};
template <>
struct FieldCodec<bool> {
  static Json ToJson(const bool& v) { return v; }
  static std::string FromJson(const Json& j, bool& v);
};
template <>
struct FieldCodec<std::string> {
  static Json ToJson(const std::string& v) { return v; }
  static std::string FromJson(const Json& j, std::string& v);
};
// A vector reads [x, y], {"x":..,"y":..} or a direction name: "up", "down", "left", "right".
template <>
struct FieldCodec<Vector2> {
  static Json ToJson(const Vector2& v) { return Json::array({FloatJson(v.x), FloatJson(v.y)}); }
  static std::string FromJson(const Json& j, Vector2& v);
};
template <>
struct FieldCodec<Vector3> {
  static Json ToJson(const Vector3& v) { return Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)}); }
  static std::string FromJson(const Json& j, Vector3& v);
};
// A colour reads [r, g, b(, a)] in 0..1 or "#rrggbb" / "#aarrggbb" (Tiled's colour form).
template <>
struct FieldCodec<Color> {
  static Json ToJson(const Color& v) {
    return Json::array({FloatJson(v.r), FloatJson(v.g), FloatJson(v.b), FloatJson(v.a)});
  }
  static std::string FromJson(const Json& j, Color& v);
};

// References show as the path of their target in the dump; maps set them by
// other means (object references), never by value.
std::string ObjectPathOrEmpty(const GameObject* object);
Json ComponentRefJson(const Component* component);

template <class T>
struct FieldCodec<Ref<T>> {
  static Json ToJson(const Ref<T>& v) {
    if constexpr (std::is_same_v<T, GameObject>) {
      const GameObject* o = v.get();
      return o ? Json(ObjectPathOrEmpty(o)) : Json(nullptr);
    } else {
      return ComponentRefJson(v.get());
    }
  }
  static std::string FromJson(const Json&, Ref<T>&) { return "a reference cannot be set from a value"; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static Json ToJson(const std::vector<T>& list) {
    Json out = Json::array();
    for (const T& item : list) out.push_back(FieldCodec<T>::ToJson(item));
    return out;
  }
  static std::string FromJson(const Json& j, std::vector<T>& list) {
    if (!j.is_array()) return "expected a list, got " + JsonKind(j);
    std::vector<T> parsed(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      std::string error = FieldCodec<T>::FromJson(j[i], parsed[i]);
      if (!error.empty()) return "item " + std::to_string(i) + ": " + error;
    }
    list = std::move(parsed);
    return {};
  }
};

// Writes every field of a component as a JSON object (name -> value).
class JsonFieldWriter : public FieldVisitor {
 public:
  void Visit(const char* name, FieldFlags flags, const FieldAccess& access) override;
  Json result = Json::object();
};

// Sets one field by name from a JSON value. found/error tell what happened.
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

}  // namespace gb
