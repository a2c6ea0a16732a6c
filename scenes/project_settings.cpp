#include "scenes/project_settings.h"

#include "game/foundation/layers.h"
#include "platform/core/engine.h"

namespace gb {

void ApplyProjectSettings(Engine& engine) {
  for (const layers::Named& layer : layers::kAll) engine.layers().SetName(layer.layer, layer.name);
}

}  // namespace gb
