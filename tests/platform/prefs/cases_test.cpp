// Store files kept from fuzzing and by hand: each opens or is moved aside
// untouched, and the store works afterwards.

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "tests/support/temp_dir.h"

namespace gb::testing {
namespace {

TEST(StoreCases, EveryKeptFileOpensOrIsMovedAsideUntouched) {
  Debug::SetEcho(false);
  size_t cases = 0;
  for (const auto& entry : std::filesystem::directory_iterator(PREFS_CASES_DIR)) {
    if (!entry.is_regular_file()) continue;
    ++cases;
    SCOPED_TRACE(entry.path().filename().string());
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    const std::string input = ReadBytes(entry.path().string());
    WriteBytes(path, input);
    {
      PreferenceStore store(path);
      EXPECT_NE(store.opened(), PreferenceStore::Opened::kMemory);
      if (!store.movedTo().empty()) {
        EXPECT_TRUE(ReadBytes(store.movedTo()) == input);
      }
      store.SetInt("coin", 7);
      EXPECT_EQ(store.GetInt("coin"), 7);
    }
    PreferenceStore again(path);
    EXPECT_EQ(again.opened(), PreferenceStore::Opened::kFile);
    EXPECT_EQ(again.GetInt("coin"), 7);
  }
  EXPECT_GT(cases, 0u);
}

}  // namespace
}  // namespace gb::testing
