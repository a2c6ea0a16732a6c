#include "scenes/project_settings.h"

#include "game/foundation/layers.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace gb {

void ApplyProjectSettings(Engine& engine) {
  for (const layers::Named& layer : layers::kAll) engine.layers().SetName(layer.layer, layer.name);
  if (PhysicsWorld* physics = PhysicsWorld::Current()) {
    // Players pass through one another, and so do ghosts: nobody is shoved
    // aside or stuck in a corridor behind a friend.
    physics->SetLayersCollide(layers::kPlayer, layers::kPlayer, false);
    physics->SetLayersCollide(layers::kGhost, layers::kGhost, false);
  }
}

}  // namespace gb
