/*
 * Turns layer names into numbers and bit masks and back, with layer n standing for bit n. The
 * names sit in one table held by the current engine, which the LayerMask calls and the field codec
 * look up each time, so the layers must be named before anything resolves a name. An unknown name
 * asserts when code asks for it, while the codec returns a message, since its names come from
 * data.
 */
#include "platform/core/layers.h"

#include <cassert>

#include "platform/core/engine.h"
#include "platform/core/field_json.h"
#include "platform/log/log.h"

namespace gb {

const std::string& LayerTable::NameOf(int layer) const {
  static const std::string kNone;
  if (layer < 0 || layer >= kCount) return kNone;
  return names_[static_cast<size_t>(layer)];
}

int LayerTable::NumberOf(std::string_view name) const {
  // Unnamed layers hold an empty string, so without this test an empty name would match the first
  // of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i) {
    if (names_[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

int LayerMask::NameToLayer(std::string_view name) {
  const int layer = Engine::Current().layers().NumberOf(name);
  if (layer < 0) {
    Debug::Log("No physics layer is named \"" + std::string(name) + "\"; name it in the project settings");
    assert(false && "NameToLayer: no layer has that name; name it in the project settings first");
  }
  return layer;
}

LayerMask LayerMask::Of(std::initializer_list<int> layerNumbers) {
  LayerMask mask;
  for (int layer : layerNumbers) {
    assert(layer >= 0 && layer < LayerTable::kCount && "LayerMask::Of: layers are numbered 0 to 15");
    // Tested again for builds without assertions, where a number out of range must not reach the
    // shift. Layers {0, 3} give 1 | 8 = 9.
    if (layer >= 0 && layer < LayerTable::kCount) mask.value |= 1u << layer;
  }
  return mask;
}

std::string LayerMask::LayerToName(int layer) { return Engine::Current().layers().NameOf(layer); }

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask mask;
  for (std::string_view name : names) {
    const int layer = NameToLayer(name);
    if (layer >= 0) mask.value |= 1u << layer;
  }
  return mask;
}

LayerMask LayerMask::GetMask(const std::vector<std::string>& names) {
  LayerMask mask;
  for (const std::string& name : names) {
    const int layer = NameToLayer(name);
    if (layer >= 0) mask.value |= 1u << layer;
  }
  return mask;
}

void FieldCodec<LayerMask>::ToJson(const LayerMask& mask, Json& out) {
  Json names = Json::array();
  for (int i = 0; i < LayerTable::kCount; ++i) {
    if (!mask.Contains(i)) continue;
    const std::string& name = LayerMask::LayerToName(i);
    names.push_back(name.empty() ? Json(i) : Json(name));
  }
  out = std::move(names);
}

// The caller's mask is written once every name has resolved, so a failed read leaves it as it was.
// An empty return means success.
std::string FieldCodec<LayerMask>::FromJson(const Json& j, LayerMask& mask) {
  std::vector<std::string> names;
  if (j.is_string()) {
    // Tiled has no list properties: a comma-separated string serves.
    std::string text = j.get<std::string>();
    size_t start = 0;
    while (start <= text.size()) {
      size_t comma = text.find(',', start);
      // The last piece runs to the end of the text; start then becomes size + 1, which ends the
      // loop.
      if (comma == std::string::npos) comma = text.size();
      std::string part = text.substr(start, comma - start);
      part.erase(0, part.find_first_not_of(' '));
      part.erase(part.find_last_not_of(' ') + 1);
      if (!part.empty()) names.push_back(part);
      start = comma + 1;
    }
  } else if (j.is_array()) {
    for (const Json& item : j) {
      if (!item.is_string()) return "expected layer names, got " + JsonKind(item);
      names.push_back(item.get<std::string>());
    }
  } else {
    return "expected layer names, got " + JsonKind(j);
  }
  LayerMask parsed;
  for (const std::string& name : names) {
    const int layer = Engine::Current().layers().NumberOf(name);
    if (layer < 0) return "no layer is named \"" + name + "\"";
    parsed.value |= 1u << layer;
  }
  mask = parsed;
  return {};
}

}  // namespace gb
