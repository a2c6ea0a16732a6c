#pragma once
// Templates: a named recipe that builds a fresh object tree each time it is
// instantiated. Nothing is pooled; every copy is new.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/fields.h"

namespace gb {

class GameObject;

class Prefab {
 public:
  // Creates the template's objects (under a build scope, so no step runs yet)
  // and returns the root.
  using Build = std::function<GameObject*()>;

  Prefab() = default;
  Prefab(std::string name, Build build)
      : def_(std::make_shared<const Def>(Def{std::move(name), std::move(build)})) {}

  const std::string& name() const {
    static const std::string kNone;
    return def_ ? def_->name : kNone;
  }
  explicit operator bool() const { return def_ != nullptr; }
  GameObject* BuildRoot() const { return def_ ? def_->build() : nullptr; }
  friend bool operator==(const Prefab& a, const Prefab& b) { return a.def_ == b.def_; }

 private:
  struct Def {
    std::string name;
    Build build;
  };
  std::shared_ptr<const Def> def_;
};

template <>
struct FieldCodec<Prefab> {
  static void ToJson(const Prefab& p, Json& out) {
    if (p) {
      json::Set(out, p.name());
    } else {
      json::Set(out, nullptr);
    }
  }
  static std::string FromJson(const Json&, Prefab&) { return "a template cannot be set from a value"; }
};

}  // namespace gb
