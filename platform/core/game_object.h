#pragma once
// A scene object: a name, a tag, a physics layer, an own active flag, a
// transform, children in order and components. It is alive while it is active
// in the hierarchy (its own flag and every parent's flag set).

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

namespace gb {

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // "Canvas/PanelStart/Close": the names from the root down.
  std::string path() const;

  std::string tag = "Untagged";
  int layer = 0;  // physics layer number; see LayerMask
  Transform transform;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activation runs Awake (first time) and OnEnable on every component that
  // comes alive; deactivation runs OnDisable and ends the object's sequences.
  void SetActive(bool value);

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  // Makes this object the last child of newParent (nullptr: a root).
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  // Its place among its siblings (drawn and listed in that order); an index
  // past the end makes it the last.
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);
  // A descendant by relative path "A/B/C", or nullptr.
  GameObject* Find(std::string_view relativePath) const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    }
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
    }
    return found;
  }

  // This object's components of type T first, then its descendants' in
  // hierarchy order; objects inactive in the hierarchy are skipped unless asked.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive);
    return found;
  }

  // The active components of exactly these types (not of types made from
  // them) in this tree, in one walk; each list in hierarchy order.
  template <class... T>
  void CollectExactInChildren(std::vector<T*>&... found) const {
    if (!activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      const Component& component = *c;
      const std::type_info& type = typeid(component);
      ((type == typeid(T) ? found.push_back(static_cast<T*>(c.get())) : void()), ...);
    }
    for (GameObject* child : children_) child->CollectExactInChildren(found...);
  }

  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (GameObject* c : children_) {
      if (T* found = c->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  SlotId id() const { return id_; }
  bool persistent() const { return persistent_; }

 private:
  friend class Engine;
  friend SlotId detail::IdOf(const GameObject*);

  explicit GameObject(std::string name);
  void Attach(std::unique_ptr<Component> component);

  template <class T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
    }
    for (GameObject* child : children_) child->CollectInChildren(found, includeInactive);
  }

  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set by the engine once the object joins the scene
  bool joined_ = false;      // part of the live hierarchy (its build scope has ended)
  bool destroying_ = false;
  bool persistent_ = false;  // survives scene changes
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  SlotId id_;
};

// Whether an object the scene may have left unset is on screen (active in
// the hierarchy); a missing one is not.
inline bool Shown(const ObjectRef& object) { return object && object->activeInHierarchy(); }
// Shows or hides an object the scene may have left unset.
inline void SetShown(const ObjectRef& object, bool shown) {
  if (GameObject* o = object.get()) o->SetActive(shown);
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace gb
