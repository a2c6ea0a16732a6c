#pragma once
// Handles to scene objects and components that may die.
//
// A Ref<T> names its target by slot index and generation. Once the target is
// destroyed its slot's generation moves on, so every Ref to it reads as empty
// at once, and stays empty after the slot is reused by another object.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace gb {

class GameObject;
class Component;

struct SlotId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live slot
  friend constexpr bool operator==(SlotId a, SlotId b) = default;
};

namespace detail {
GameObject* ResolveObject(SlotId id);
Component* ResolveComponent(SlotId id);
SlotId IdOf(const GameObject* object);
SlotId IdOf(const Component* component);
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: reads like a pointer
  Ref(T* target) : id_(target ? detail::IdOf(target) : SlotId{}) {}  // NOLINT

  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}  // NOLINT

  // The target, or nullptr once it has been destroyed.
  T* get() const {
    static_assert(std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>,
                  "Ref<T> names a GameObject or a Component type");
    if (id_.generation == 0) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return detail::ResolveObject(id_);
    } else {
      return static_cast<T*>(detail::ResolveComponent(id_));
    }
  }

  T* operator->() const {
    T* target = get();
    assert(target && "dereferencing an empty Ref: test it first (if (ref) ...)");
    return target;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }

  void reset() { id_ = {}; }
  SlotId id() const { return id_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  SlotId id_;
};

using ObjectRef = Ref<GameObject>;

}  // namespace gb
