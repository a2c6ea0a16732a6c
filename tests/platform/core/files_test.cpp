// Reading a file whole: every byte, whatever its size against the reader's
// steps, up to the caller's limit and not beyond.

#include <gtest/gtest.h>

#include "platform/core/files.h"
#include "tests/support/temp_dir.h"

namespace gb::testing {
namespace {

TEST(ReadFile, ReadsEveryByteOfAFileOfAnySizeUpToItsLimit) {
  TempDir dir;
  const struct {
    size_t size;
    size_t limit;
    bool read;
  } cases[] = {
      {0, 100, true},           {1, 100, true},          {16384, 1u << 20, true}, {16385, 1u << 20, true},
      {147000, 1u << 20, true}, {100, 100, true},        {101, 100, false},       {40000, 32768, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size << " bytes, at most " << c.limit);
    std::string bytes(c.size, '\0');
    for (size_t i = 0; i < c.size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    WriteBytes(dir.File("f.bin"), bytes);
    std::string text = "left over", error;
    EXPECT_EQ(ReadFile(dir.File("f.bin"), text, error, c.limit), c.read) << error;
    if (c.read) {
      EXPECT_TRUE(text == bytes);
    } else {
      EXPECT_TRUE(text.empty());
      EXPECT_NE(error.find("is larger than"), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace gb::testing
