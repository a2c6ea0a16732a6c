// The life of scene objects and their components: creation, activation,
// destruction, contacts and queries.

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "platform/core/engine.h"

namespace gb {

// Defined in game_object.cpp and declared again here, so the two signatures must change together.
bool MatchPath(const std::vector<GameObject*>& siblings, std::string_view path, GameObject** found);

namespace {

// Generations are unique across the whole process, so a handle kept from an
// engine that has ended never names an object of the next one.
uint32_t NextGeneration() {
  static uint32_t next = 0;
  // Zero marks a free slot and an empty handle, so the counter steps over it when it wraps.
  if (++next == 0) ++next;
  return next;
}

}  // namespace

// ---- Creation ------------------------------------------------------------------------

Engine::BuildScope::BuildScope(Engine& engine) : engine_(engine) { ++engine_.buildDepth_; }

Engine::BuildScope::~BuildScope() { engine_.EndBuildScope(); }

// Scopes nest through buildDepth_: an inner one ending takes the depth from 2 to 1 and returns, so
// objects wake when the outermost scope ends.
void Engine::EndBuildScope() {
  if (--buildDepth_ > 0) return;
  ++sceneVersion_;
  // Taken out of the engine first, because an Awake below may open a scope of its own, which must
  // gather and finish its own list.
  std::vector<ObjectRef> built = std::move(builtRoots_);
  builtRoots_.clear();
  // First the whole batch joins the hierarchy, active where the scene made it
  // active, so every Awake finds every object of the new scene in its place
  // (a level page takes all its buttons, whichever wakes first). Parents are
  // made before their children, so one pass in creation order settles it.
  std::unordered_set<const GameObject*> batch;
  for (ObjectRef& ref : built) {
    GameObject* o = ref.get();
    if (!o) continue;
    o->joined_ = true;
    o->activeInHierarchy_ = o->activeSelf_ && (o->parent_ ? o->parent_->activeInHierarchy_ : true);
    batch.insert(o);
  }
  // Then they wake, tree by tree in creation order, parents before children:
  // every Awake of the batch runs before any Start, since starts wait for the
  // next frame's start pass.
  for (ObjectRef& ref : built) {
    GameObject* o = ref.get();
    // Starts from the tops of the batch, since WakeSubtree goes down to the children itself. The
    // set's pointers are compared and not followed, so an object that died meanwhile does no harm
    // there.
    if (o && (!o->parent_ || !batch.count(o->parent_))) WakeSubtree(*o);
  }
}

// Brings the components of an object whose active flag is already set; ActivateSubtree is the
// counterpart that sets the flag as it goes down.
void Engine::WakeSubtree(GameObject& object) {
  ObjectRef self(&object);
  if (!object.activeInHierarchy_ || object.destroying_) return;
  // Walked by index because an Awake may add components and so move the list. One added that way
  // is brought when it is attached, and bringing it again here changes nothing.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    if (!c->destroyed_) Bring(*c);
    if (!self || !object.activeInHierarchy_) return;  // an Awake hid or destroyed it
  }
  // A copy made of handles: callbacks may add, move or destroy children, so each one is checked to
  // be alive and still under this object before it wakes.
  std::vector<ObjectRef> kids(object.children_.begin(), object.children_.end());
  for (ObjectRef& kid : kids) {
    if (GameObject* k = kid.get(); k && k->parent_ == &object) WakeSubtree(*k);
    if (!self || !object.activeInHierarchy_) return;
  }
}

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  ++sceneVersion_;
  uint32_t index;
  if (!freeObjectSlots_.empty()) {
    index = freeObjectSlots_.back();
    freeObjectSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(objectSlots_.size());
    objectSlots_.emplace_back();
  }
  ObjectSlot& slot = objectSlots_[index];
  // A reused slot gets a fresh generation, so handles to its former object do not match the new
  // one.
  slot.generation = NextGeneration();
  slot.object.reset(new GameObject(std::move(name)));
  GameObject* object = slot.object.get();
  object->id_ = {index, slot.generation};

  if (parent) {
    object->parent_ = parent;
    parent->children_.push_back(object);
  } else {
    roots_.push_back(object);
  }
  // Inside a build scope the object stays unjoined, so components attached to it wait for the
  // scope's end. Outside one it joins at once, and each component wakes as it is attached.
  if (building()) {
    builtRoots_.emplace_back(object);
  } else {
    object->joined_ = true;
    object->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  }
  return object;
}

GameObject* Engine::Instantiate(const Prefab& prefab, Vector3 position, GameObject* parent) {
  assert(prefab && "Instantiate needs a template: set the prefab field in the scene");
  if (!prefab) return nullptr;
  GameObject* root = nullptr;
  {
    // The inner block ends the scope after the parent, position and rotation are set, so when this
    // is the outermost scope every Awake already sees the object in its place.
    BuildScope scope(*this);
    root = prefab.BuildRoot();
    if (root) {
      if (parent) Reparent(*root, parent, false);
      root->transform.SetPosition(position);
      root->transform.SetRotation(0.0f);
    }
  }
  return root;
}

void Engine::OnComponentAttached(GameObject& object, Component& component) {
  ++sceneVersion_;
  uint32_t index;
  if (!freeComponentSlots_.empty()) {
    index = freeComponentSlots_.back();
    freeComponentSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(componentSlots_.size());
    componentSlots_.emplace_back();
  }
  ComponentSlot& slot = componentSlots_[index];
  slot.generation = NextGeneration();
  slot.component = &component;
  // The id must be set before Bring, which may put it in the start queue.
  component.id_ = {index, slot.generation};
  components_.push_back(component.id_);
  // A component on an unjoined or inactive object is left alone here; WakeSubtree or
  // ActivateSubtree brings it later.
  if (object.joined_ && object.activeInHierarchy_ && !object.destroying_) Bring(component);
}

void Engine::Reparent(GameObject& object, GameObject* newParent, bool worldPositionStays) {
  if (object.parent_ == newParent) return;
  ++sceneVersion_;
  // Walks from the new parent up to its root. Meeting the object on the way means a cycle, and the
  // move is dropped before anything has changed.
  for (GameObject* p = newParent; p; p = p->parent_) {
    assert(p != &object && "SetParent would put an object under its own child");
    if (p == &object) return;
  }
  // Read while the old parent is still in place, so that they can be set again under the new one.
  const Vector3 worldPosition = object.transform.position();
  const float worldRotation = object.transform.rotation();
  auto& oldList = object.parent_ ? object.parent_->children_ : roots_;
  oldList.erase(std::remove(oldList.begin(), oldList.end(), &object), oldList.end());
  object.parent_ = newParent;
  (newParent ? newParent->children_ : roots_).push_back(&object);
  if (worldPositionStays) {
    object.transform.SetPosition(worldPosition);
    object.transform.SetRotation(worldRotation);
  }
  // Last, because it may run OnEnable or OnDisable, and those should find the move complete.
  RefreshHierarchy(object);
}

void Engine::MoveAmongSiblings(GameObject& object, size_t index) {
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  const auto at = std::find(list.begin(), list.end(), &object);
  if (at == list.end()) return;
  ++sceneVersion_;
  list.erase(at);
  // The index counts places after the removal: in [A, B, C], moving A to 1 leaves [B, C] and gives
  // [B, A, C]. Index 9 is cut to 2 and gives [B, C, A].
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())), &object);
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object;
  while (root->parent_) root = root->parent_;
  // The mark goes on the root alone; a child passed in keeps its own flag unset.
  root->persistent_ = true;
}

// ---- Activation -----------------------------------------------------------------------

void Engine::SetObjectActive(GameObject& object, bool value) {
  if (object.activeSelf_ == value) return;
  // For an object still being built this flag is all that changes, and EndBuildScope reads it when
  // the object joins.
  object.activeSelf_ = value;
  RefreshHierarchy(object);
}

void Engine::RefreshHierarchy(GameObject& object) {
  if (!object.joined_ || object.destroying_) return;
  const bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
  const bool wanted = object.activeSelf_ && parentActive;
  // Setting the own flag under an inactive parent ends here: wanted is false and the object is
  // already inactive.
  if (wanted == object.activeInHierarchy_) return;
  if (wanted) {
    ActivateSubtree(object);
  } else {
    DeactivateSubtree(object);
    // Done once after the whole tree has gone inactive, so the children's sequences are covered by
    // the same pass.
    EndSequencesOfInactiveOwners();
  }
}

void Engine::Bring(Component& component) {
  Ref<Component> self(&component);
  if (!component.awoken_) {
    // Set before the call, so an Awake that leads back here does not run twice. Awake runs for a
    // disabled component too; only OnEnable waits for enabled_.
    component.awoken_ = true;
    component.Awake();
    if (!self) return;  // Awake destroyed it
  }
  // Everything is tested after Awake, which may have disabled the component or hidden its object.
  // If Awake switched it off and on again it is already live, and live_ prevents a second
  // OnEnable.
  if (component.enabled_ && component.owner_->activeInHierarchy_ && !component.owner_->destroying_ &&
      !component.live_) {
    MakeLive(component);
  }
}

void Engine::MakeLive(Component& component) {
  // Set before OnEnable, so a component that disables itself there is seen as live and gets its
  // OnDisable.
  component.live_ = true;
  // Disabling and enabling again before the start pass leaves one entry in the queue.
  if (!component.started_ && !component.startQueued_) {
    component.startQueued_ = true;
    startQueue_.push_back(component.id_);
  }
  component.OnEnable();
}

void Engine::MakeDead(Component& component) {
  // Cleared before the call, so hiding the object from within OnDisable does not call it again.
  component.live_ = false;
  component.OnDisable();
}

void Engine::SetComponentEnabled(Component& component, bool value) {
  if (component.enabled_ == value) return;
  component.enabled_ = value;
  GameObject& object = *component.owner_;
  // Here the flag is only recorded; Bring reads it if the object comes alive later.
  if (!component.awoken_ || !object.joined_ || !object.activeInHierarchy_ || object.destroying_) return;
  if (value && !component.live_) MakeLive(component);
  if (!value && component.live_) MakeDead(component);
}

void Engine::ActivateSubtree(GameObject& object) {
  ++sceneVersion_;
  ObjectRef self(&object);
  object.activeInHierarchy_ = true;
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    if (!c->destroyed_) Bring(*c);
    // If a callback hid the object, the components not yet reached must stay asleep.
    if (!self || !object.activeInHierarchy_) return;
  }
  std::vector<ObjectRef> kids(object.children_.begin(), object.children_.end());
  for (ObjectRef& kid : kids) {
    GameObject* k = kid.get();
    // Skips children that were moved away, are hidden by their own flag or were already activated
    // by a callback. Unjoined ones are settled when their build scope ends.
    if (!k || k->parent_ != &object || !k->joined_ || !k->activeSelf_ || k->activeInHierarchy_) continue;
    ActivateSubtree(*k);
    if (!self || !object.activeInHierarchy_) return;
  }
}

void Engine::DeactivateSubtree(GameObject& object) {
  ++sceneVersion_;
  // Cleared first, so a component added during an OnDisable is not woken. activeSelf_ stays as it
  // was, which lets a later activation restore the tree.
  object.activeInHierarchy_ = false;
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    if (c->live_) MakeDead(*c);
  }
  for (GameObject* child : std::vector<GameObject*>(object.children_)) {
    if (child->activeInHierarchy_) DeactivateSubtree(*child);
  }
}

// ---- Destruction ------------------------------------------------------------------------

void Engine::Destroy(GameObject* object, float delaySeconds) {
  if (!object) return;
  if (delaySeconds > 0.0f) {
    // A delay of 2 at time 10 falls due at 12. Without a delay the object still lives on until
    // FlushDestroys takes the queue.
    delayedDestroys_.push_back({ObjectRef(object), clock_.time + delaySeconds});
  } else {
    destroyQueue_.emplace_back(object);
  }
}

namespace {

// Lists each parent before its children; DestroyTree walks the list backwards and relies on that
// order.
void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
  out.push_back(&object);
  for (GameObject* child : object.children()) CollectSubtree(*child, out);
}

}  // namespace

void Engine::DestroyImmediate(GameObject* object) {
  if (!object || object->destroying_) return;
  DestroyTree(*object);
}

void Engine::DestroyTree(GameObject& object) {
  ++sceneVersion_;
  std::vector<GameObject*> doomed;
  CollectSubtree(object, doomed);
  std::vector<ObjectRef> refs(doomed.begin(), doomed.end());

  // Disable first, as a deactivation would, then tell every component.
  if (object.activeInHierarchy_) DeactivateSubtree(object);
  // Set after the deactivation, so OnDisable has run normally. From here on Bring,
  // RefreshHierarchy and DestroyImmediate leave these objects alone.
  for (GameObject* o : doomed) o->destroying_ = true;
  EndSequencesOfInactiveOwners();
  const auto shapeBefore = sceneVersion_;
  for (ObjectRef& ref : refs) {
    GameObject* o = ref.get();
    if (!o) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->timed_) timers_.CancelFor(c->id_);
      // A component that never had its Awake gets no OnDestroy either.
      if (c->awoken_ && !c->destroyed_) c->OnDestroy();
    }
  }
  // OnDestroy may have added children or moved some away (each bumps the
  // scene's version); then the tree is taken again.
  if (sceneVersion_ != shapeBefore) {
    doomed.clear();
    CollectSubtree(object, doomed);
  }
  if (GameObject* parent = object.parent_) {
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
  }
  // Backwards, so children go before their parents: a tree listed as A, B, C is released as C, B,
  // A.
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) ReleaseObject(**it);
}

void Engine::ReleaseObject(GameObject& object) {
  ++sceneVersion_;
  for (auto& c : object.components_) {
    if (c->destroyed_) continue;
    // Cancelled a second time because an OnDestroy may have set new timers.
    if (c->timed_) timers_.CancelFor(c->id_);
    c->destroyed_ = true;
    ComponentSlot& slot = componentSlots_[c->id_.index];
    slot.component = nullptr;
    // Handles carry a generation other than zero, so from here on none of them matches this slot.
    slot.generation = 0;
    freeComponentSlots_.push_back(c->id_.index);
    // The id stays behind in the engine's components_ list; this counts such dead entries.
    ++deadComponentEntries_;
  }
  ObjectSlot& slot = objectSlots_[object.id_.index];
  slot.generation = 0;
  freeObjectSlots_.push_back(object.id_.index);
  // Must come last: the reference passed in is dead afterwards, and the index was read from it
  // above.
  slot.object.reset();  // deletes the object and its components
}

void Engine::FlushDestroys() {
  // Destroying may queue more (an OnDestroy that destroys another object).
  for (int round = 0; round < 64 && !destroyQueue_.empty(); ++round) {
    std::vector<ObjectRef> queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (ObjectRef& ref : queue) DestroyImmediate(ref.get());
  }
}

// ---- Contacts -----------------------------------------------------------------------------

void Engine::SendContact(GameObject& target, ContactKind kind, const Contact2D& other) {
  ObjectRef self(&target);
  for (size_t i = 0; i < target.components_.size(); ++i) {
    if (!self || !target.activeInHierarchy_ || target.destroying_) return;
    Component* c = target.components_[i].get();
    // Neither enabled_ nor live_ is tested, so a disabled component that has had its Awake still
    // receives contacts.
    if (c->destroyed_ || !c->awoken_) continue;
    switch (kind) {
      case ContactKind::kTriggerEnter: c->OnTriggerEnter2D(other); break;
      case ContactKind::kTriggerExit: c->OnTriggerExit2D(other); break;
      case ContactKind::kCollisionEnter: c->OnCollisionEnter2D(other); break;
    }
  }
}

// ---- Queries ------------------------------------------------------------------------------

std::vector<GameObject*> Engine::AllObjects() const {
  // Roots in order, each followed by its whole tree, inactive objects included.
  std::vector<GameObject*> all;
  for (GameObject* root : roots_) CollectSubtree(*root, all);
  return all;
}

GameObject* Engine::FindByPath(std::string_view path) const {
  GameObject* found = nullptr;
  // The first segment is matched against the roots, so "Canvas/Item[1]" is the second child named
  // Item under a root named Canvas. Inactive objects are found too.
  return MatchPath(roots_, path, &found) ? found : nullptr;
}

}  // namespace gb
