#pragma once
// Named physics layers. Layer numbers 0..15 (the physics filters by 16 bits);
// names are a project setting.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/fields.h"

namespace gb {

class LayerTable {
 public:
  static constexpr int kCount = 16;
  LayerTable() { names_[0] = "Default"; }
  void SetName(int layer, std::string name) { names_.at(static_cast<size_t>(layer)) = std::move(name); }
  const std::string& NameOf(int layer) const;
  int NumberOf(std::string_view name) const;  // -1 when no layer has that name

 private:
  std::array<std::string, kCount> names_;
};

// A set of layers as a bit mask.
struct LayerMask {
  uint32_t value = 0;

  bool Contains(int layer) const { return layer >= 0 && layer < LayerTable::kCount && (value & (1u << layer)) != 0; }
  friend bool operator==(LayerMask a, LayerMask b) = default;

  // The number of a named layer. An unknown name is a programmer's mistake:
  // it asserts, and logs a line and gives -1 where assertions are off.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  // The mask of the named layers; an unknown name fails as NameToLayer does.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  static LayerMask GetMask(const std::vector<std::string>& names);
  // The mask of layers by number.
  static LayerMask Of(std::initializer_list<int> layerNumbers);
  static LayerMask Everything() { return {(1u << LayerTable::kCount) - 1}; }
};

// In the dump and in maps a mask is a list of layer names.
template <>
struct FieldCodec<LayerMask> {
  static void ToJson(const LayerMask& mask, Json& out);
  static std::string FromJson(const Json& j, LayerMask& mask);
};

}  // namespace gb
