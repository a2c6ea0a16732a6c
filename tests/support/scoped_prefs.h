#pragma once
// A memory store for the game's preferences for as long as it lives; the
// store that was set before comes back after.

#include "platform/prefs/preference_store.h"

namespace gb::testing {

class ScopedPrefs {
 public:
  ScopedPrefs() : before_(PlayerPrefs::Current()) { PlayerPrefs::Use(&store); }
  ~ScopedPrefs() { PlayerPrefs::Use(before_); }
  ScopedPrefs(const ScopedPrefs&) = delete;
  ScopedPrefs& operator=(const ScopedPrefs&) = delete;

  PreferenceStore store;

 private:
  PreferenceStore* before_;
};

}  // namespace gb::testing
