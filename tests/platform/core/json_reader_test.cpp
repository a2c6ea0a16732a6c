// The quick JSON reader: what it reads is what the library reads (members in
// their order, numbers of their kinds); what it is unsure of, or what is
// broken, it leaves to the library.

#include <cmath>
#include <filesystem>
#include <map>
#include <random>
#include <version>

#include <gtest/gtest.h>

#include "platform/core/files.h"
#include "platform/core/json_reader.h"

namespace gb::testing {
namespace {

// Equal, and of the same kinds all the way down (the library's == calls 1 and 1.0 equal).
bool Same(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
      if (x.key() != y.key() || !Same(x.value(), y.value())) return false;
    }
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (!Same(a[i], b[i])) return false;
    }
    return true;
  }
  if (a.is_number_float()) {
    const double x = a.get<double>(), y = b.get<double>();
    return x == y && std::signbit(x) == std::signbit(y);
  }
  return a == b;
}

// "read": the quick reader reads it; "library": it leaves it to the library
// (which may read it or find a fault). Either way, it never reads otherwise.
enum class Who { kQuick, kLibrary };

#if defined(__cpp_lib_to_chars)
constexpr bool kReadsFloats = true;
#else
constexpr bool kReadsFloats = false;  // the browser build's standard library: floats go to the library
#endif

void Agrees(const std::string& text, Who expected) {
  SCOPED_TRACE(text.size() < 200 ? text : text.substr(0, 200));
  const std::optional<Json> quick = ReadJsonQuickly(text);
  const Json library = Json::parse(text, nullptr, false);
  if (quick) {
    ASSERT_FALSE(library.is_discarded()) << "read what the library finds broken";
    EXPECT_TRUE(Same(*quick, library)) << quick->dump() << " against " << library.dump();
  }
  // Where floats go to the library, so may whatever holds one.
  if (expected == Who::kLibrary || kReadsFloats) {
    EXPECT_EQ(quick ? Who::kQuick : Who::kLibrary, expected);
  }
}

TEST(JsonReader, ReadsWhatTheLibraryReadsAndLeavesTheRest) {
  const struct {
    const char* text;
    Who who;
  } cases[] = {
      // numbers, each of its kind
      {"0", Who::kQuick},
      {"-0", Who::kQuick},
      {"[12, -12, 1.5, -0.0, 1e3, 2E-2, 6.02e+23, 18446744073709551615, -9223372036854775808]", Who::kQuick},
      {"18446744073709551616", Who::kLibrary},   // past the unsigned numbers: the library makes it a float
      {"-9223372036854775809", Who::kLibrary},
      {"1e400", Who::kLibrary},
      {"01", Who::kLibrary},
      {"1.", Who::kLibrary},
      {".5", Who::kLibrary},
      {"-", Who::kLibrary},
      {"+1", Who::kLibrary},
      {"1e", Who::kLibrary},
      // strings
      {R"(["", "a\"b\\c\/d\b\f\n\r\t"])", Who::kQuick},
      {"\"Привет, dünya — ★\"", Who::kQuick},
      {R"("\u00e9")", Who::kLibrary},
      {R"("\x")", Who::kLibrary},
      {"\"tab\there\"", Who::kLibrary},         // a raw control character
      {"\"\xC0\x80\"", Who::kLibrary},           // an overlong form
      {"\"\xED\xA0\x80\"", Who::kLibrary},       // a surrogate, in UTF-8
      {"\"\xF5\x80\x80\x80\"", Who::kLibrary},   // past U+10FFFF
      {"\"\xE2\x82\"", Who::kLibrary},           // cut short
      {"\"open", Who::kLibrary},
      // objects and arrays
      {R"({"b": 1, "a": {"c": [true, false, null]}, "": []})", Who::kQuick},
      {R"({"a": 1, "b": 2, "a": 3})", Who::kQuick},  // the first place, the last value
      {" \n\t\r{ } ", Who::kQuick},
      {"[[], {}, [[]]]", Who::kQuick},
      {"[1, 2,]", Who::kLibrary},
      {R"({"a": 1,})", Who::kLibrary},
      {R"({"a" 1})", Who::kLibrary},
      {R"({a: 1})", Who::kLibrary},
      {"[1] [2]", Who::kLibrary},
      {"", Who::kLibrary},
      {"tru", Who::kLibrary},
      {"nulls", Who::kLibrary},
      {"\xEF\xBB\xBF{}", Who::kLibrary},  // a byte-order mark
  };
  for (const auto& c : cases) Agrees(c.text, c.who);
  Agrees(std::string(300, '[') + std::string(300, ']'), Who::kLibrary);  // deeper than it goes
  // Nested as deep as a caller allows, and no deeper.
  EXPECT_TRUE(ReadJsonQuickly(R"([{"a": []}])", 3));
  EXPECT_FALSE(ReadJsonQuickly(R"([{"a": [[]]}])", 3));
}

std::map<std::string, std::string> ShippedJson() {
  std::map<std::string, std::string> texts;  // by file
  for (const auto& entry : std::filesystem::recursive_directory_iterator(AssetPath(""))) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".json" && ext != ".tmj") continue;
    std::string text, error;
    EXPECT_TRUE(ReadFile(entry.path().string(), text, error, 1u << 22)) << error;
    texts[std::filesystem::relative(entry.path(), AssetPath("")).generic_string()] = text;
  }
  return texts;
}

// Every screen, map and setting the game ships is read quickly, and alike;
// so is each of a few thousand copies of one with a byte changed or cut off
// (most of them broken), or left to the library.
TEST(JsonReader, ReadsEveryShippedFileAndEveryDamagedCopyAlike) {
  const std::map<std::string, std::string> shipped = ShippedJson();
  ASSERT_GT(shipped.size(), 60u);
  for (const auto& [file, text] : shipped) {
    SCOPED_TRACE(file);
    Agrees(text, Who::kQuick);
  }
  ASSERT_TRUE(shipped.count("screens/levels.json"));
  const std::string& sample = shipped.at("screens/levels.json");
  std::mt19937 rng(2026);
  const std::string bytes = "{}[],:\"\\ 0123456789.eE+-tfnu\x01\x80\xC3\xFF";
  for (int i = 0; i < 3000; ++i) {
    std::string damaged = sample;
    const size_t at = rng() % damaged.size();
    if (i % 10 == 0) {
      damaged.resize(at);
    } else {
      damaged[at] = bytes[rng() % bytes.size()];
    }
    const std::optional<Json> quick = ReadJsonQuickly(damaged);
    const Json library = Json::parse(damaged, nullptr, false);
    if (quick) {
      ASSERT_FALSE(library.is_discarded()) << "read a copy the library finds broken, changed at " << at;
      ASSERT_TRUE(Same(*quick, library)) << "read otherwise a copy changed at " << at;
    }
  }
}

}  // namespace
}  // namespace gb::testing
