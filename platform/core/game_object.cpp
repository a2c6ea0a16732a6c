// Scene objects: names, paths, children and their components.

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/core/engine.h"

namespace gb {

GameObject::GameObject(std::string name) : transform(*this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

namespace {

// How many siblings before this one carry its name.
size_t SameNameIndex(const GameObject& object, const std::vector<GameObject*>& siblings) {
  size_t index = 0;
  for (const GameObject* sibling : siblings) {
    if (sibling == &object) break;
    index += sibling->name() == object.name();
  }
  return index;
}

// "Item[2]": the name and the index among same-named siblings; a plain name
// (or one whose brackets hold no number) has no index.
std::string_view SplitIndex(std::string_view segment, std::optional<size_t>& index) {
  index.reset();
  if (segment.size() < 3 || segment.back() != ']') return segment;
  const size_t open = segment.rfind('[');
  if (open == std::string_view::npos || open + 2 > segment.size() - 1) return segment;
  size_t value = 0;
  for (size_t i = open + 1; i + 1 < segment.size(); ++i) {
    const char c = segment[i];
    if (c < '0' || c > '9' || value > 100000) return segment;
    value = value * 10 + static_cast<size_t>(c - '0');
  }
  index = value;
  return segment.substr(0, open);
}

}  // namespace

std::string GameObject::path() const {
  const size_t index = SameNameIndex(*this, parent_ ? parent_->children_ : Engine::Current().roots());
  std::string own = index == 0 ? name_ : name_ + "[" + std::to_string(index) + "]";
  return parent_ ? parent_->path() + "/" + own : own;
}

void GameObject::SetActive(bool value) { Engine::Current().SetObjectActive(*this, value); }

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  Engine::Current().Reparent(*this, newParent, worldPositionStays);
}

size_t GameObject::GetSiblingIndex() const {
  const std::vector<GameObject*>& siblings = parent_ ? parent_->children_ : Engine::Current().roots();
  return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void GameObject::SetSiblingIndex(size_t index) { Engine::Current().MoveAmongSiblings(*this, index); }

// Finds path among siblings: a plain name is the first of that name under
// which the rest of the path is found; "Name[k]" is exactly the one with k
// same-named siblings before it (the name the dump gives it).
bool MatchPath(const std::vector<GameObject*>& siblings, std::string_view path, GameObject** found) {
  const size_t slash = path.find('/');
  std::optional<size_t> index;
  const std::string_view head = SplitIndex(path.substr(0, slash), index);
  size_t seen = 0;
  for (GameObject* object : siblings) {
    if (object->name() != head) continue;
    if (index && seen++ != *index) continue;
    if (slash == std::string_view::npos) {
      *found = object;
      return true;
    }
    if (MatchPath(object->children(), path.substr(slash + 1), found)) return true;
    if (index) return false;
  }
  return false;
}

GameObject* GameObject::Find(std::string_view relativePath) const {
  GameObject* found = nullptr;
  return MatchPath(children_, relativePath, &found) ? found : nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.owner_ = this;
  components_.push_back(std::move(component));
  Engine::Current().OnComponentAttached(*this, c);
}

}  // namespace gb
