#include "scenes/project_settings.h"

#include "platform/core/engine.h"

namespace gb {

void ApplyProjectSettings(Engine& engine) {
  LayerTable& layers = engine.layers();
  layers.SetName(0, "Default");
  layers.SetName(1, "Wall");
  layers.SetName(2, "Block");
  layers.SetName(3, "Player");
  layers.SetName(4, "Ghost");
  layers.SetName(5, "Bomb");
  layers.SetName(6, "Explosion");
  layers.SetName(7, "Exit");
  layers.SetName(8, "Node");
  layers.SetName(9, "Item");
  layers.SetName(10, "Passage");
  layers.SetName(11, "Effect");
}

}  // namespace gb
