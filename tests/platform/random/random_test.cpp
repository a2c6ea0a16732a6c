// The shared random generator and the device language.

#include <set>

#include <gtest/gtest.h>

#include "platform/locale/locale.h"
#include "platform/random/random.h"

namespace gb {
namespace {

TEST(Random, RangesHoldTheirBoundsAndASeedRepeatsTheSequence) {
  Random::InitState(7);
  // A set keeps one copy of each value, so its size counts the distinct results: -2, -1, 0, 1 and
  // 2 make 5.
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const float f = Random::value();
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
    const int n = Random::Range(-2, 3);
    ASSERT_GE(n, -2);
    ASSERT_LT(n, 3) << "the upper bound is excluded";
    seen.insert(n);
  }
  EXPECT_EQ(seen.size(), 5u) << "every value of [-2, 3) turns up";
  EXPECT_EQ(Random::Range(4, 4), 4) << "an empty range gives its lower bound";
  // Each of the 2000 passes draws twice, once for value() and once for Range(), which makes 4000;
  // the empty Range(4, 4) just above must therefore add no draw.
  EXPECT_EQ(Random::draws(), 4000u);

  Random::InitState(99);
  const float a = Random::value();
  const int b = Random::Range(0, 1000);
  Random::InitState(99);
  // The calls repeat in their first order, since both kinds take from one sequence.
  EXPECT_EQ(Random::value(), a);
  EXPECT_EQ(Random::Range(0, 1000), b);
}

TEST(Locale, TheOverrideStandsInForTheDevice) {
  Locale::SetOverride("DE");
  EXPECT_EQ(Locale::SystemLanguage(), "de");
  Locale::SetOverride("tr");
  EXPECT_EQ(Locale::SystemLanguage(), "tr");
  Locale::SetOverride("");
}

}  // namespace
}  // namespace gb
