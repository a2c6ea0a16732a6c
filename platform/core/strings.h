#pragma once
// Small text helpers shared by scene code and tools.

#include <string>

namespace gb {

// 7 -> "07", 12 -> "12": the two-digit numbers of sprite sets.
inline std::string TwoDigits(int n) { return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace gb
