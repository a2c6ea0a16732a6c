#pragma once
// Field descriptions: every component lists its fields by the names the code
// uses, once, in Describe(). The same description serves the JSON dump (read)
// and level maps (write a field from a map property).
//
//   void Describe(FieldVisitor& v) override {
//     v.Field("speed", speed, FieldRange{0.5, 20});
//     v.Field("direction", direction, FieldFlags::kPrivate);
//     v.Computed("pressed", [this] { return pressed(); });
//   }
//
// A type becomes describable by specialising FieldCodec<T> with
//   static void ToJson(const T&, Json& out);
//   static std::string FromJson(const Json&, T&);   // "" on success
//
// This header sees JSON only as a declared type, so a component's header
// compiles without the JSON library; the codecs and the JSON visitors live in
// field_json.h and the .cpp files that define them.

#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace gb {

// Ordered, so a dump lists fields in the order the code declares them.
using Json = nlohmann::ordered_json;

template <class T>
struct FieldCodec;

enum class FieldFlags : unsigned {
  kNone = 0,
  kPrivate = 1,  // shown in the dump, never set from a map
};

// The values a map may give a number field (both ends included). A field
// without a range takes any value its type holds.
struct FieldRange {
  double min = 0.0;
  double max = 0.0;
  bool bounded = false;
  constexpr FieldRange() = default;
  constexpr FieldRange(double low, double high) : min(low), max(high), bounded(true) {}
};

struct FieldAccess {
  std::function<void(Json&)> get;
  std::function<std::string(const Json&)> set;  // empty when the field cannot be set from data
  FieldRange range;
};

// ---- JSON without the JSON header ------------------------------------------------------
// Small operations the codecs in headers build on; defined in fields.cpp.
namespace json {
void Set(Json& out, std::nullptr_t);
void Set(Json& out, bool value);
void Set(Json& out, int value);
void Set(Json& out, float value);  // at float precision: 0.2f is written as 0.2
void Set(Json& out, const std::string& value);
void MakeArray(Json& out);
Json& Append(Json& array);  // a new null element at the end
bool IsArray(const Json& j);
size_t Size(const Json& j);
const Json& At(const Json& array, size_t index);
// A number field's value as a double, for range checks; false when it is none.
bool AsNumber(const Json& j, double& out);
}  // namespace json

// Names of JSON kinds for error messages ("expected an int, got a string").
std::string JsonKind(const Json& j);
// Text from a file as a message shows it: in quotes, control characters and
// stray bytes escaped, at most `most` characters.
std::string QuotedText(std::string_view text, size_t most = 40);

// The operations a component offers to a screen's widgets ("a click calls
// Delete.DeleteAll"), listed once beside Describe. One may take a text the
// screen file gives with the connection (the scene a button opens), or the
// number its event carries (a slider's value):
//
//   void Operations(OperationVisitor& v) override {
//     v.Operation("DeleteAll", [this] { DeleteAll(); });
//     v.Operation("LevelName", [this](const std::string& scene) { LevelName(scene); });
//   }
class OperationVisitor {
 public:
  virtual ~OperationVisitor() = default;
  virtual void Operation(const char* name, const std::function<void()>& call) = 0;
  virtual void Operation(const char* name, const std::function<void(const std::string&)>& call) = 0;
  virtual void Operation(const char* name, const std::function<void(float)>& call) = 0;
};

// The events a component raises, for a screen's connections ("click",
// "change"), listed once beside Describe; each takes a listener:
//
//   void Events(EventVisitor& v) override {
//     v.Event("click", [this](std::function<void()> f) { AddListener(std::move(f)); });
//   }
class EventVisitor {
 public:
  virtual ~EventVisitor() = default;
  virtual void Event(const char* name, const std::function<void(std::function<void()>)>& listen) = 0;
  // An event that carries a number (a slider's new value).
  virtual void Event(const char* name, const std::function<void(std::function<void(float)>)>& listen) = 0;
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Visit(const char* name, FieldFlags flags, const FieldAccess& access) = 0;

  template <class T>
  void Field(const char* name, T& value, FieldFlags flags = FieldFlags::kNone) {
    Field(name, value, FieldRange{}, flags);
  }
  template <class T>
  void Field(const char* name, T& value, FieldRange range, FieldFlags flags = FieldFlags::kNone) {
    FieldAccess access;
    access.get = [&value](Json& out) { FieldCodec<T>::ToJson(value, out); };
    if (flags != FieldFlags::kPrivate) {
      access.set = [&value](const Json& j) { return FieldCodec<T>::FromJson(j, value); };
    }
    access.range = range;
    Visit(name, flags, access);
  }

  // A value the dump shows but no field holds (a button's pressed state).
  template <class Getter>
  void Computed(const char* name, Getter getter) {
    using T = std::decay_t<decltype(getter())>;
    FieldAccess access;
    access.get = [getter](Json& out) { FieldCodec<T>::ToJson(getter(), out); };
    Visit(name, FieldFlags::kPrivate, access);
  }
  // A value shown and set through operations (a slider's value).
  template <class Getter, class Setter>
  void Computed(const char* name, Getter getter, Setter setter) {
    using T = std::decay_t<decltype(getter())>;
    FieldAccess access;
    access.get = [getter](Json& out) { FieldCodec<T>::ToJson(getter(), out); };
    access.set = [setter](const Json& j) {
      T parsed{};
      std::string error = FieldCodec<T>::FromJson(j, parsed);
      if (error.empty()) setter(parsed);
      return error;
    };
    Visit(name, FieldFlags::kNone, access);
  }
};

template <>
struct FieldCodec<int> {
  static void ToJson(const int& v, Json& out) { json::Set(out, v); }
  static std::string FromJson(const Json& j, int& v);
};
template <>
struct FieldCodec<float> {
  static void ToJson(const float& v, Json& out) { json::Set(out, v); }
  static std::string FromJson(const Json& j, float& v);
};
template <>
struct FieldCodec<double> {
  static void ToJson(const double& v, Json& out);
  static std::string FromJson(const Json& j, double& v);
};
template <>
struct FieldCodec<bool> {
  static void ToJson(const bool& v, Json& out) { json::Set(out, v); }
  static std::string FromJson(const Json& j, bool& v);
};
template <>
struct FieldCodec<std::string> {
  static void ToJson(const std::string& v, Json& out) { json::Set(out, v); }
  static std::string FromJson(const Json& j, std::string& v);
};
// A vector reads [x, y], {"x":..,"y":..} or a direction name: "up", "down", "left", "right".
template <>
struct FieldCodec<Vector2> {
  static void ToJson(const Vector2& v, Json& out);
  static std::string FromJson(const Json& j, Vector2& v);
};
// A cell reads [column, row].
template <>
struct FieldCodec<Vector2Int> {
  static void ToJson(const Vector2Int& v, Json& out);
  static std::string FromJson(const Json& j, Vector2Int& v);
};
template <>
struct FieldCodec<Vector3> {
  static void ToJson(const Vector3& v, Json& out);
  static std::string FromJson(const Json& j, Vector3& v);
};
// A colour reads [r, g, b(, a)] in 0..1 or "#rrggbb" / "#aarrggbb" (Tiled's colour form).
template <>
struct FieldCodec<Color> {
  static void ToJson(const Color& v, Json& out);
  static std::string FromJson(const Json& j, Color& v);
};

// References show as the path of their target in the dump ("Canvas/Play"
// for an object, "Canvas/Play#Button" for a component), and are set from the
// same text (a screen file names its references so); null is none.
void ObjectRefJson(const GameObject* object, Json& out);
void ComponentRefJson(const Component* component, Json& out);
std::string ObjectRefFromJson(const Json& j, GameObject*& out);
std::string ComponentRefFromJson(const Json& j, Component*& out);
// "a Text is not what the field holds"
std::string NotTheFieldsKind(const Component* component);

template <class T>
struct FieldCodec<Ref<T>> {
  static void ToJson(const Ref<T>& v, Json& out) {
    if constexpr (std::is_same_v<T, GameObject>) {
      ObjectRefJson(v.get(), out);
    } else {
      ComponentRefJson(v.get(), out);
    }
  }
  static std::string FromJson(const Json& j, Ref<T>& v) {
    if constexpr (std::is_same_v<T, GameObject>) {
      GameObject* object = nullptr;
      std::string error = ObjectRefFromJson(j, object);
      if (error.empty()) v = Ref<T>(object);
      return error;
    } else {
      Component* component = nullptr;
      std::string error = ComponentRefFromJson(j, component);
      if (!error.empty()) return error;
      T* typed = dynamic_cast<T*>(component);
      if (component && !typed) return NotTheFieldsKind(component);
      v = Ref<T>(typed);
      return {};
    }
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void ToJson(const std::vector<T>& list, Json& out) {
    json::MakeArray(out);
    for (const T& item : list) FieldCodec<T>::ToJson(item, json::Append(out));
  }
  static std::string FromJson(const Json& j, std::vector<T>& list) {
    if (!json::IsArray(j)) return "expected a list, got " + JsonKind(j);
    std::vector<T> parsed(json::Size(j));
    for (size_t i = 0; i < parsed.size(); ++i) {
      std::string error = FieldCodec<T>::FromJson(json::At(j, i), parsed[i]);
      if (!error.empty()) return "item " + std::to_string(i) + ": " + error;
    }
    list = std::move(parsed);
    return {};
  }
};

// Enums by name, from one table. A codec for an enum derives from EnumCodec
// and lists its names:
//
//   template <> struct FieldCodec<ItemType> : EnumCodec<ItemType> {
//     static constexpr const char* kWhat = "an item type";
//     static constexpr EnumName kNames[] = {{0, "ExtraBomb"}, {1, "BlastRadius"}};
//   };
//
// A map may give the name or the number.
struct EnumName {
  int value;
  const char* name;
};
void EnumToJson(int value, const EnumName* names, size_t count, Json& out);
std::string EnumFromJson(const Json& j, const EnumName* names, size_t count, const char* what, int& value);

template <class E>
struct EnumCodec {
  static void ToJson(const E& e, Json& out) {
    using Codec = FieldCodec<E>;
    EnumToJson(static_cast<int>(e), Codec::kNames, std::size(Codec::kNames), out);
  }
  static std::string FromJson(const Json& j, E& e) {
    using Codec = FieldCodec<E>;
    int value = 0;
    std::string error = EnumFromJson(j, Codec::kNames, std::size(Codec::kNames), Codec::kWhat, value);
    if (error.empty()) e = static_cast<E>(value);
    return error;
  }
};

}  // namespace gb
