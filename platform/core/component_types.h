#pragma once
// Component types by name, for data that names them (a screen file's
// "type": "Image"). Each layer registers its own types; registering a name
// again changes nothing.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/game_object.h"

namespace gb {

class ComponentTypes {
 public:
  template <class T>
  static void Add() {
    AddMaker(T::kTypeName, {[](GameObject& object) -> Component* { return object.AddComponent<T>(); },
                            [](FieldVisitor& v) {
                              T standIn;  // outside any scene, only to tell its fields
                              standIn.Describe(v);
                            }});
  }
  // A new component of the named type on object; nullptr for an unknown name.
  static Component* Make(GameObject& object, std::string_view type);
  // Tells the fields of the named type (as Describe does); false for an unknown name.
  static bool DescribeType(std::string_view type, FieldVisitor& v);
  static bool Has(std::string_view type);
  // Every registered name, for a message.
  static std::string Names();

 private:
  struct Maker {
    std::function<Component*(GameObject&)> make;
    std::function<void(FieldVisitor&)> describe;
  };
  static void AddMaker(const char* name, Maker maker);
  static std::map<std::string, Maker, std::less<>>& Makers();
};

}  // namespace gb
