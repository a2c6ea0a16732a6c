/*
 * Maps a type name to two functions, one adding such a component to an object, one listing its
 * fields.
 */
#include "platform/core/component_types.h"

namespace gb {

// Built on the first call, so a registration during static initialization still finds the map
// ready.
std::map<std::string, ComponentTypes::Maker, std::less<>>& ComponentTypes::Makers() {
  static std::map<std::string, Maker, std::less<>> makers;
  return makers;
}

void ComponentTypes::AddMaker(const char* name, Maker maker) {
  Makers().emplace(name, std::move(maker));  // again: the first stays
}

Component* ComponentTypes::Make(GameObject& object, std::string_view type) {
  const auto it = Makers().find(type);
  return it == Makers().end() ? nullptr : it->second.make(object);
}

bool ComponentTypes::DescribeType(std::string_view type, FieldVisitor& v) {
  const auto it = Makers().find(type);
  if (it == Makers().end()) return false;
  it->second.describe(v);
  return true;
}

bool ComponentTypes::Has(std::string_view type) { return Makers().find(type) != Makers().end(); }

std::string ComponentTypes::Names() {
  std::string names;
  // The map is ordered by key, so the list is sorted whatever the registration order.
  for (const auto& [name, make] : Makers()) names += (names.empty() ? "" : ", ") + name;
  return names;
}

}  // namespace gb
