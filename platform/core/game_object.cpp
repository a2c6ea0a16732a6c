// Scene objects: names, paths, children and their components.

#include <string_view>

#include "platform/core/engine.h"

namespace gb {

GameObject::GameObject(std::string name) : transform(*this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

std::string GameObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

void GameObject::SetActive(bool value) { Engine::Current().SetObjectActive(*this, value); }

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  Engine::Current().Reparent(*this, newParent, worldPositionStays);
}

bool MatchPath(const GameObject& object, std::string_view path, GameObject** found) {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  if (object.name() != head) return false;
  if (slash == std::string_view::npos) {
    *found = const_cast<GameObject*>(&object);
    return true;
  }
  const std::string_view rest = path.substr(slash + 1);
  for (const GameObject* child : object.children()) {
    if (MatchPath(*child, rest, found)) return true;
  }
  return false;
}

GameObject* GameObject::Find(std::string_view relativePath) const {
  GameObject* found = nullptr;
  for (const GameObject* child : children_) {
    if (MatchPath(*child, relativePath, &found)) return found;
  }
  return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.owner_ = this;
  components_.push_back(std::move(component));
  Engine::Current().OnComponentAttached(*this, c);
}

}  // namespace gb
