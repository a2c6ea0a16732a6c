/*
 * Records which ways are open around a junction and moves whatever enters a passage to its
 * connection.
 */
#include "game/ghosts/node.h"

#include "game/foundation/sound_players.h"
#include "platform/physics/physics_world.h"

namespace gb {

void Node::Start() {
  availableDirections.clear();
  const Vector2 at = transform().position().xy();
  for (const Vector2 way : {Vector2::up(), Vector2::right(), Vector2::down(), Vector2::left()}) {
    // Same box and 1.5 reach as Movement::Occupied, so with equal layers a way listed here is
    // judged as a ghost's request is.
    if (!Physics2D::BoxCast(at, {0.5f, 0.5f}, 0.0f, way, 1.5f, obstacleLayer)) availableDirections.push_back(way);
  }
}

void Passage::OnTriggerEnter2D(const Contact2D& other) {
  const GameObject* out = connection.get();
  if (!out || !other.gameObject) return;
  // Ghosts, players and anything else alike; each keeps its own z.
  Transform& moved = other.gameObject->transform;
  const Vector3 at = out->transform.position();
  moved.SetPosition({at.x, at.y, moved.position().z});
  Play<SoundVziks>();
}

}  // namespace gb
