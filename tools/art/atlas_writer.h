#pragma once
// Packs named pictures into sheets and writes them as PNG files with the
// index the game reads (art/atlas.json). The same pictures always give the
// same files.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "tools/art/pixels.h"

namespace art {

// Writes one picture as a PNG file.
bool WritePng(const Pixels& pixels, const std::string& path, std::string& error);

class AtlasWriter {
 public:
  // border: left, top, right, bottom of a nine-slice picture (pixels); 0 for none.
  void Add(const std::string& sheet, const std::string& name, const Pixels& pixels,
           std::array<int, 4> border = {0, 0, 0, 0});
  // The sheet's pictures are drawn smoothly when scaled or turned (a large
  // picture that turns, such as the wheel), not as sharp pixels.
  void Smooth(const std::string& sheet) { smooth_.push_back(sheet); }
  bool Write(const std::string& folder, std::string& error) const;
  size_t count() const { return entries_.size(); }

 private:
  struct Entry {
    std::string sheet;
    std::string name;
    Pixels pixels;
    std::array<int, 4> border;
  };
  std::vector<Entry> entries_;
  std::vector<std::string> smooth_;
};

}  // namespace art
