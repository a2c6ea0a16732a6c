/*
 * Steers a ghost at junctions and hands control back and forth between its scatter and chase
 * behaviours. Enable sets a timer that ends in Disable; once the enabled flag is cleared,
 * OnDisable calls OnSwitchedOff, where each behaviour enables the other. Entering a node passes
 * its open directions to Choose, which requests one through Movement::SetDirection.
 */
#include "game/ghosts/ghost.h"

#include <limits>

#include "game/ghosts/node.h"
#include "platform/random/random.h"

namespace gb {

// ---- GhostBehavior ---------------------------------------------------------------------

void GhostBehavior::Awake() { ghost = GetComponent<Ghost>(); }

void GhostBehavior::Enable(float seconds) {
  SetEnabled(true);
  // Without this, a timer left from an earlier Enable would end the new period early.
  CancelInvoke();
  Invoke([this] { Disable(); }, seconds);
}

void GhostBehavior::Disable() {
  SetEnabled(false);
  CancelInvoke();
}

void GhostBehavior::OnDisable() {
  // Off means the flag went from set to cleared; a ghost that leaves the maze
  // (its object deactivated) switches nothing.
  if (!enabled()) OnSwitchedOff();
}

void GhostBehavior::OnTriggerEnter2D(const Contact2D& other) {
  // Trigger events can arrive while a behaviour is off; only the one switched on may steer.
  if (!enabled() || !other.gameObject) return;
  if (const Node* node = other.gameObject->GetComponent<Node>()) Choose(node->availableDirections);
}

void GhostBehavior::Describe(FieldVisitor& v) {
  v.Field("ghost", ghost, FieldFlags::kPrivate);
  v.Field("duration", duration, FieldRange{0, 600});
}

// ---- The two behaviours -------------------------------------------------------------------

void GhostScatter::OnSwitchedOff() {
  if (Ghost* g = ghost.get(); g && g->chase) g->chase->Enable();
}

void GhostScatter::Choose(const std::vector<Vector2>& ways) {
  Ghost* g = ghost.get();
  if (!g || !g->movement || ways.empty()) return;
  int index = Random::Range(0, static_cast<int>(ways.size()));
  // Not the way back, unless it is the only way: the next entry instead.
  if (ways.size() > 1 && (ways[static_cast<size_t>(index)] + g->movement->direction).IsZero()) {
    // With up, right, down, left open and the ghost moving right, index 3 (left) is the way back
    // and wraps to 0, up.
    index = (index + 1) % static_cast<int>(ways.size());
  }
  g->movement->SetDirection(ways[static_cast<size_t>(index)]);
}

void GhostChase::OnSwitchedOff() {
  if (Ghost* g = ghost.get(); g && g->scatter) g->scatter->Enable();
}

void GhostChase::Choose(const std::vector<Vector2>& ways) {
  Ghost* g = ghost.get();
  // With no target no request is made, so the ghost keeps its course.
  if (!g || !g->movement || !g->target || ways.empty()) return;
  const Vector3 at = g->transform().position();
  const Vector3 goal = g->target->transform.position();
  Vector2 best = Vector2::zero();
  float bestDistance = std::numeric_limits<float>::max();
  for (const Vector2 way : ways) {
    const Vector3 next{at.x + way.x, at.y + way.y, at.z};
    const float dx = next.x - goal.x, dy = next.y - goal.y, dz = next.z - goal.z;
    // Squared distance ranks the ways as well as the true one. From (0, 0) to a goal at (3, 1),
    // right scores 4 + 1 = 5 and up 9 + 0 = 9, so right wins. The way back competes too.
    const float distance = dx * dx + dy * dy + dz * dz;
    if (distance < bestDistance) {  // ties go to the earlier way
      best = way;
      bestDistance = distance;
    }
  }
  g->movement->SetDirection(best);
}

// ---- Ghost -----------------------------------------------------------------------------

void Ghost::Awake() {
  movement = GetComponent<Movement>();
  scatter = GetComponent<GhostScatter>();
  chase = GetComponent<GhostChase>();
}

void Ghost::ResetState() {
  gameObject().SetActive(true);
  if (Movement* m = movement.get()) m->ResetState();
  if (GhostChase* c = chase.get()) c->Disable();
  // Switching off a running chase already enables scatter through OnSwitchedOff; this call covers
  // a chase that was off, and otherwise just restarts the timer.
  if (GhostScatter* s = scatter.get()) s->Enable();
  if (GhostBehavior* first = initialBehavior.get()) first->Enable();
}

void Ghost::SetPosition(Vector3 position) { transform().SetPosition({position.x, position.y, transform().position().z}); }

void Ghost::Describe(FieldVisitor& v) {
  v.Field("movement", movement, FieldFlags::kPrivate);
  v.Field("scatter", scatter, FieldFlags::kPrivate);
  v.Field("chase", chase, FieldFlags::kPrivate);
  v.Field("initialBehavior", initialBehavior);
  v.Field("target", target);
}

}  // namespace gb
