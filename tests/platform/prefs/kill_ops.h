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

// Purchases and wins, each one frame of two writes that belong together,
// carried on from what the store holds: a purchase of item N pays 10 coins
// ("coin" down, "savesN" 1), a win of level N earns 10 ("LevelN" 3, "coin"
// up). In any state the store is left in, the coins must equal 1000 minus 10
// a purchase plus 10 a win.
class Trades {
 public:
  explicit Trades(const PreferenceStore& store) {
    for (const auto& [key, value] : store.entries()) {
      if (key.rfind("saves", 0) == 0) ++bought_;
      if (key.rfind("Level", 0) == 0) ++won_;
    }
  }

  // One frame's writes, with the game's other work of the frame between
  // them (between); returns how many.
  template <class Work>
  int Next(PreferenceStore& store, Work between) {
    const bool buy = (bought_ + won_) % 2 == 0;
    if (buy) {
      ++bought_;
      store.SetInt("coin", Balance(bought_, won_));
      between();
      store.SetInt("saves" + std::to_string(bought_), 1);
    } else {
      ++won_;
      store.SetInt("Level" + std::to_string(won_), 3);
      between();
      store.SetInt("coin", Balance(bought_, won_));
    }
    return 2;
  }

  // What the coins must be for the purchases and wins the state holds; the
  // state's own coins are returned in held.
  static bool Consistent(const std::map<std::string, PreferenceStore::Value>& state, int* held, int* expected) {
    int bought = 0, won = 0;
    for (const auto& [key, value] : state) {
      if (key.rfind("saves", 0) == 0) ++bought;
      if (key.rfind("Level", 0) == 0) ++won;
    }
    const auto coin = state.find("coin");
    *held = coin == state.end() ? 1000 : coin->second.intValue;
    *expected = Balance(bought, won);
    return *held == *expected;
  }

 private:
  static int Balance(int bought, int won) { return 1000 - 10 * bought + 10 * won; }
  int bought_ = 0;
  int won_ = 0;
};

}  // namespace gb::testing
