#pragma once
// The level checker: what a map must hold beyond being readable, so that a
// level can be played and won. The checker command runs it over any maps, and
// the tests run it over every map the game ships.

#include <string>
#include <vector>

namespace gb::level {

// Every problem of the map at path, each as "FILE: what, where" (places in
// Tiled's terms: column from the left, row from the top, both from 0). An
// empty list means the map is sound.
std::vector<std::string> CheckLevelFile(const std::string& path);

}  // namespace gb::level
