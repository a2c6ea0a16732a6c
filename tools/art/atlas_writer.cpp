/*
 * Collects named pictures in memory, packs them sheet by sheet and saves each sheet as a PNG, with
 * one text index that tells where every picture lies. Add appends to the writer's list and Write
 * reads that list without changing it, so the Add and Smooth calls must come before Write. Sheets
 * are handled in name order and the index is written after the last one, so a sheet that fails
 * leaves no new index. WritePng stands apart and saves a single picture without packing.
 */
#include "tools/art/atlas_writer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <SDL.h>
#include <SDL_image.h>

namespace art {
namespace {

// A sheet's width is fixed and only its height grows. With a gutter on both sides, a picture up to
// 510 pixels wide fits.
constexpr int kSheetWidth = 512;
constexpr int kGutter = 1;  // clear pixels around each picture

}  // namespace

bool WritePng(const Pixels& pixels, const std::string& path, std::string& error) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, pixels.width(), pixels.height(), 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  for (int y = 0; y < pixels.height(); ++y) {
    // Rows lie pitch bytes apart, which can be more than width * 4.
    auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < pixels.width(); ++x) {
      const Rgba c = pixels.Get(x, y);
      row[x * 4 + 0] = c.r;
      row[x * 4 + 1] = c.g;
      row[x * 4 + 2] = c.b;
      row[x * 4 + 3] = c.a;
    }
  }
  const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) error = "cannot write " + path + ": " + SDL_GetError();
  SDL_FreeSurface(surface);
  return ok;
}

void AtlasWriter::Add(const std::string& sheet, const std::string& name, const Pixels& pixels,
                      std::array<int, 4> border) {
  entries_.push_back({sheet, name, pixels, border});
}

bool AtlasWriter::Write(const std::string& folder, std::string& error) const {
  std::filesystem::create_directories(folder);
  std::map<std::string, std::vector<const Entry*>> sheets;
  for (const Entry& e : entries_) sheets[e.sheet].push_back(&e);

  // The index is plain lines, read at every start without a JSON parse:
  //   ppu 16
  //   sheet FILE [smooth]
  //   NAME X Y W H [LEFT TOP RIGHT BOTTOM]   (the border of a nine-slice sprite)
  std::string index = "# The game's sprites: each sheet's file, then its sprites' regions.\nppu 16\n";
  for (auto& [sheet, list] : sheets) {
    // Shelf packing, tallest first; ties keep the order they were added in.
    std::vector<const Entry*> order = list;
    std::stable_sort(order.begin(), order.end(),
                     [](const Entry* a, const Entry* b) { return a->pixels.height() > b->pixels.height(); });
    struct Place {
      const Entry* entry;
      int x, y;
    };
    std::vector<Place> places;
    int x = kGutter, y = kGutter, shelf = 0;
    for (const Entry* e : order) {
      // A picture must leave room for its right gutter. Pictures 16 wide start at x 1, 18, 35 and
      // so on; the 30th starts at 494 and ends the shelf, since the next would start at 511.
      if (x + e->pixels.width() + kGutter > kSheetWidth) {
        x = kGutter;
        y += shelf + kGutter;
        shelf = 0;
      }
      places.push_back({e, x, y});
      x += e->pixels.width() + kGutter;
      shelf = std::max(shelf, e->pixels.height());
    }
    int height = y + shelf + kGutter;
    // The height is rounded up to a power of two: one shelf of 16-high pictures needs 1 + 16 + 1 =
    // 18 rows and gets 32.
    int pow2 = 1;
    while (pow2 < height) pow2 *= 2;
    height = pow2;

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSheetWidth, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
      error = SDL_GetError();
      return false;
    }
    // Only the pictures' own pixels are copied in below, so gutters and unused space keep this
    // zero, which is fully clear.
    SDL_memset(surface->pixels, 0, static_cast<size_t>(surface->pitch) * static_cast<size_t>(height));
    std::string sprites;
    // Entries keep the order they were added in, so the index reads naturally.
    std::map<const Entry*, Place> byEntry;
    // Packing went by height, so this map finds a picture's place again while the list is walked
    // in its first order.
    for (const Place& p : places) byEntry[p.entry] = p;
    for (const Entry* e : list) {
      const Place& place = byEntry[e];
      for (int py = 0; py < e->pixels.height(); ++py) {
        auto* row = static_cast<uint8_t*>(surface->pixels) + (place.y + py) * surface->pitch;
        for (int px = 0; px < e->pixels.width(); ++px) {
          const Rgba c = e->pixels.Get(px, py);
          uint8_t* out = row + (place.x + px) * 4;
          out[0] = c.r;
          out[1] = c.g;
          out[2] = c.b;
          out[3] = c.a;
        }
      }
      sprites += e->name + " " + std::to_string(place.x) + " " + std::to_string(place.y) + " " +
                 std::to_string(e->pixels.width()) + " " + std::to_string(e->pixels.height());
      // A border of four zeros is left out, so a plain sprite's line ends after its height.
      if (e->border != std::array<int, 4>{0, 0, 0, 0}) {
        for (int b : e->border) sprites += " " + std::to_string(b);
      }
      sprites += "\n";
    }
    const std::string file = sheet + ".png";
    if (IMG_SavePNG(surface, (std::filesystem::path(folder) / file).string().c_str()) != 0) {
      error = "cannot write " + file + ": " + SDL_GetError();
      SDL_FreeSurface(surface);
      return false;
    }
    SDL_FreeSurface(surface);
    const bool smooth = std::find(smooth_.begin(), smooth_.end(), sheet) != smooth_.end();
    // The sheet line goes before its sprites, because a sprite's line does not name its sheet.
    index += "sheet " + file + (smooth ? " smooth" : "") + "\n" + sprites;
  }
  std::ofstream out(std::filesystem::path(folder) / "atlas.txt");
  out << index;
  if (!out) {
    error = "cannot write atlas.txt";
    return false;
  }
  return true;
}

}  // namespace art
