#pragma once
// The random mix of writes of the kill trials, the same in the writer and in
// the checker for one seed.

#include <map>
#include <random>
#include <string>

#include "platform/prefs/preference_store.h"

namespace gb::testing {

struct KillOp {
  enum class Kind { kInt, kFloat, kErase };
  Kind kind = Kind::kInt;
  std::string key;
  int intValue = 0;
  float floatValue = 0.0f;
};

class KillOps {
 public:
  explicit KillOps(unsigned seed) : rng_(seed) {}

  KillOp Next() {
    KillOp op;
    const unsigned roll = rng_() % 100;
    op.kind = roll < 48 ? KillOp::Kind::kInt : roll < 97 ? KillOp::Kind::kFloat : KillOp::Kind::kErase;
    op.key = (op.kind == KillOp::Kind::kFloat ? "f" : "i") + std::to_string(rng_() % 24);
    op.intValue = static_cast<int>(rng_());
    op.floatValue = static_cast<float>(rng_() % 100000) / 1000.0f;
    return op;
  }

  static void Apply(const KillOp& op, PreferenceStore& store) {
    switch (op.kind) {
      case KillOp::Kind::kInt: store.SetInt(op.key, op.intValue); break;
      case KillOp::Kind::kFloat: store.SetFloat(op.key, op.floatValue); break;
      case KillOp::Kind::kErase: store.DeleteAll(); break;
    }
  }

  static void Apply(const KillOp& op, std::map<std::string, PreferenceStore::Value>& model) {
    PreferenceStore::Value v;
    switch (op.kind) {
      case KillOp::Kind::kInt:
        v.type = PreferenceStore::Value::Type::kInt;
        v.intValue = op.intValue;
        model[op.key] = v;
        break;
      case KillOp::Kind::kFloat:
        v.type = PreferenceStore::Value::Type::kFloat;
        v.floatValue = op.floatValue;
        model[op.key] = v;
        break;
      case KillOp::Kind::kErase: model.clear(); break;
    }
  }

 private:
  std::mt19937 rng_;
};

}  // namespace gb::testing
