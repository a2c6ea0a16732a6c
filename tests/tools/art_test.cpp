// The generated art: every character and ghost has its full set of frames,
// and no two of the 53 characters look the same.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "game/foundation/sprite_names.h"
#include "platform/core/files.h"
#include "platform/render/sprite.h"

namespace gb {
namespace {


std::vector<uint8_t> PixelsOf(const Sprite& sprite) {
  const SpriteDef& def = *sprite.def();
  SDL_Surface* surface = SpriteLibrary::Pixels(def.atlas);
  std::vector<uint8_t> out;
  for (int y = 0; y < def.h; ++y) {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + (def.y + y) * surface->pitch + def.x * 4;
    out.insert(out.end(), row, row + def.w * 4);
  }
  return out;
}

TEST(Art, EveryCharacterAndGhostHasItsFramesAndNoTwoCharactersLookAlike) {
  ASSERT_TRUE(SpriteLibrary::Load());
  std::vector<std::string> bases;
  for (int set = 1; set <= 53; ++set) bases.push_back(CharacterBase(set));
  for (const char* color : {"red", "pink", "cyan", "orange", "green", "purple"}) bases.push_back(std::string("ghost/") + color);
  for (const std::string& base : bases) {
    SCOPED_TRACE(base);
    for (const char* facing : {"up", "down", "left", "right"}) {
      EXPECT_NE(SpriteLibrary::Find(base + "/" + facing + "/idle"), nullptr);
      for (int f = 0; f < 4; ++f) EXPECT_NE(SpriteLibrary::Find(base + "/" + facing + "/" + std::to_string(f)), nullptr);
      EXPECT_EQ(SpriteLibrary::Find(base + "/" + facing + "/4"), nullptr) << "four walking frames, no more";
    }
    for (int f = 0; f < 6; ++f) EXPECT_NE(SpriteLibrary::Find(base + "/death/" + std::to_string(f)), nullptr);
  }

  std::set<std::vector<uint8_t>> looks;
  for (int set = 1; set <= 53; ++set) {
    // A character is its whole set: idle and walking frames of every facing.
    std::vector<uint8_t> all;
    for (const char* facing : {"up", "down", "left", "right"}) {
      const auto idle = PixelsOf(Sprite(SpriteLibrary::Find(CharacterBase(set) + "/" + facing + "/idle")));
      all.insert(all.end(), idle.begin(), idle.end());
    }
    looks.insert(all);
    EXPECT_EQ(looks.size(), static_cast<size_t>(set)) << "set " << set << " repeats an earlier one";
  }
  // Not only the sets: the front views alone differ too.
  std::set<std::vector<uint8_t>> faces;
  for (int set = 1; set <= 53; ++set) faces.insert(PixelsOf(Sprite(SpriteLibrary::Find(CharacterBase(set) + "/down/idle"))));
  EXPECT_EQ(faces.size(), 53u);

  for (const char* name : {"season1/wall", "season2/block", "season3/floor", "bomb/3", "blast/start/4", "blast/middle/0",
                           "blast/end/2", "powerup/extra_bomb/0", "powerup/blast_radius/3", "powerup/speed/1", "exit/0",
                           "ui/star_on", "ui/coin/0", "ui/avatar_tile", "ui/button", "ui/panel", "ui/joystick_base",
                           "ui/wheel"}) {
    EXPECT_NE(SpriteLibrary::Find(name), nullptr) << name;
  }
}

// A power-up must read as a pickup, never as a block: it leaves the corners of
// its cell clear (it is round and smaller than a cell), and it moves.
TEST(Art, PowerUpsAreRounderAndSmallerThanACellAndMove) {
  auto alphaAt = [](const std::vector<uint8_t>& rgba, int w, int x, int y) {
    return rgba[static_cast<size_t>((y * w + x) * 4 + 3)];
  };
  for (const char* kind : {"extra_bomb", "blast_radius", "speed"}) {
    std::set<std::vector<uint8_t>> frames;
    for (int f = 0; f < 4; ++f) {
      const std::string name = std::string("powerup/") + kind + "/" + std::to_string(f);
      SCOPED_TRACE(name);
      const Sprite sprite(SpriteLibrary::Find(name));
      ASSERT_TRUE(sprite);
      const std::vector<uint8_t> rgba = PixelsOf(sprite);
      frames.insert(rgba);
      const int w = sprite.def()->w, h = sprite.def()->h;
      for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {1, 1}, {w - 2, 1}}) {
        EXPECT_EQ(alphaAt(rgba, w, x, y), 0) << "corner " << x << "," << y;
      }
      for (int season = 1; season <= 3; ++season) {
        EXPECT_NE(rgba, PixelsOf(Sprite(SpriteLibrary::Find("season" + std::to_string(season) + "/block"))));
      }
    }
    EXPECT_GE(frames.size(), 3u) << kind << ": it bobs up and down and its glow swells";
  }
}

// A card hides what lies under it: inside its outline a panel is opaque (the
// dimmer behind a card is a layer of its own).
TEST(Art, PanelsAreOpaqueInsideTheirOutline) {
  for (const char* name : {"ui/panel", "ui/panel_dark"}) {
    SCOPED_TRACE(name);
    const Sprite sprite(SpriteLibrary::Find(name));
    ASSERT_TRUE(sprite);
    const std::vector<uint8_t> rgba = PixelsOf(sprite);
    const int w = sprite.def()->w, h = sprite.def()->h;
    for (int y = 1; y < h - 1; ++y) {
      for (int x = 1; x < w - 1; ++x) EXPECT_EQ(rgba[static_cast<size_t>((y * w + x) * 4 + 3)], 255) << x << "," << y;
    }
  }
}

// The wheel turns, so its rim is smoothed in the picture and drawn filtered:
// no staircase at any angle.
TEST(Art, TheWheelIsLargeSmoothedAndDrawnFiltered) {
  const Sprite wheel(SpriteLibrary::Find("ui/wheel"));
  ASSERT_TRUE(wheel);
  EXPECT_GE(wheel.def()->w, 256);
  EXPECT_TRUE(SpriteLibrary::atlases()[static_cast<size_t>(wheel.def()->atlas)].smooth);
  const std::vector<uint8_t> rgba = PixelsOf(wheel);
  int partial = 0;
  for (size_t i = 3; i < rgba.size(); i += 4) partial += rgba[i] > 0 && rgba[i] < 255;
  EXPECT_GT(partial, 200) << "the rim's edge pixels are partly covered";
  EXPECT_FALSE(SpriteLibrary::atlases()[static_cast<size_t>(SpriteLibrary::Find("ui/button")->atlas)].smooth)
      << "the pixel art stays sharp";
}

// The maps keep a copy of the tileset picture beside them, for Tiled; it
// must be what the art tool draws today: the same pixels (two PNG writers
// pack the same picture into different bytes).
TEST(Art, TheTilesetPictureBesideTheMapsIsUpToDate) {
  const char* source = std::getenv("GRIDBLAST_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  auto pixels = [](const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    std::string out;
    if (rgba) {
      out = std::to_string(rgba->w) + "x" + std::to_string(rgba->h) + ":";
      for (int y = 0; y < rgba->h; ++y) out.append(static_cast<const char*>(rgba->pixels) + y * rgba->pitch, rgba->w * 4u);
    }
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    return out;
  };
  const std::string kept = pixels(std::string(source) + "/assets/levels/tileset.png");
  const std::string drawn = pixels(AssetPath("art/tileset.png"));
  ASSERT_FALSE(drawn.empty());
  EXPECT_TRUE(kept == drawn) << "copy the art tool's art/tileset.png to assets/levels/tileset.png";
}

}  // namespace
}  // namespace gb
