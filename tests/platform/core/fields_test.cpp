// Floats in dumps: the digits written without std::to_chars read back as
// the very same value it gives, so dumps match on every standard library.

#include <charconv>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/core/field_json.h"
#include "platform/random/random.h"

namespace gb::testing {
namespace {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
double ViaToChars(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  *result.ptr = '\0';
  return std::strtod(text, nullptr);
}

TEST(FloatText, TheFallbackReadsBackAsToCharsDoes) {
  const float table[] = {0.0f, 0.2f, 0.5f, 1.0f, 1.25f, 0.1f, 1.0f / 3.0f, 2.0f / 3.0f, 16.0f, 0.016666668f, 3.14159265f,
                         1e-5f, 1e-7f, 123456.79f, 1e10f, 3.4028235e38f, 1.17549435e-38f, -0.75f, -1234.5678f, 4.6f};
  for (float f : table) {
    EXPECT_EQ(std::strtod(ShortestFloatText(f).c_str(), nullptr), ViaToChars(f)) << f;
  }
  Random::InitState(5);
  for (int i = 0; i < 20000; ++i) {
    const float f = Random::Range(-1000.0f, 1000.0f) * (i % 3 == 0 ? 1e-4f : 1.0f);
    ASSERT_EQ(std::strtod(ShortestFloatText(f).c_str(), nullptr), ViaToChars(f)) << f;
  }
}
#else
TEST(FloatText, TheFallbackReadsBackExactly) {
  // Without float to_chars to compare with, the digits must still give the
  // float back; the dumps compared with a native build's prove the rest.
  Random::InitState(5);
  for (int i = 0; i < 20000; ++i) {
    const float f = Random::Range(-1000.0f, 1000.0f) * (i % 3 == 0 ? 1e-4f : 1.0f);
    ASSERT_EQ(std::strtof(ShortestFloatText(f).c_str(), nullptr), f) << f;
  }
}
#endif

}  // namespace
}  // namespace gb::testing
