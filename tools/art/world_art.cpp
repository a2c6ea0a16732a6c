/*
 * Paints the tiles, effects and markers of the playing field, layering shapes from back to front
 * on a new canvas for each call. Tiles that depend on the season take their colours from one
 * constant palette table, so the drawing code stays the same unless a season needs its own shapes.
 * Animated sprites are pure functions of the frame number: it selects a table entry, a shape or an
 * angle, and nothing is remembered between calls. Some functions wrap the frame and others compare
 * it directly, so callers should stay within the frame counts declared beside them.
 */
#include "tools/art/world_art.h"

#include <cmath>

namespace art {
namespace {

constexpr Rgba kOutline = Hex(0x1b1b2a);

// The table below fills these fields by position. Since they share one type, a reordered or
// inserted field would still compile and quietly shift the colours.
struct SeasonPalette {
  Rgba wall, wallLight, wallDark, mortar, accent;  // accent: moss, sand grains, frost
  Rgba block, blockLight, blockDark;
  Rgba floor, floorAlt, floorSpeck;
};

// Indexed by season, in the same order as the cases in DrawBlock. If kSeasons grew without a new
// row here, the extra palette would be zeroed, meaning fully transparent colours.
const SeasonPalette kPalettes[kSeasons] = {
    // Meadow: mossy grey stone, wooden crates, grass.
    {Hex(0x7d8491), Hex(0x9aa3b0), Hex(0x565c68), Hex(0x3d424c), Hex(0x6fbf4a), Hex(0xb07a3e), Hex(0xd19a5a),
     Hex(0x7a4f26), Hex(0x5ea84a), Hex(0x559c43), Hex(0x7cc862)},
    // Desert: sandstone, clay blocks, sand.
    {Hex(0xc79a5b), Hex(0xe0b776), Hex(0x98703c), Hex(0x7a5630), Hex(0xf2d49a), Hex(0xb8503a), Hex(0xd8715a),
     Hex(0x83321f), Hex(0xe8cf94), Hex(0xe0c486), Hex(0xc9a86a)},
    // Ice: blue stone, ice cubes, snow.
    {Hex(0x4f6a8f), Hex(0x6f8cb3), Hex(0x384c68), Hex(0x26344a), Hex(0xdff3ff), Hex(0x8fdcf2), Hex(0xd4f6ff),
     Hex(0x4fa3c4), Hex(0xe8f0f8), Hex(0xdde8f2), Hex(0xbfd3e6)},
};

}  // namespace

Pixels DrawWall(int season) {
  const SeasonPalette& s = kPalettes[season % kSeasons];
  Pixels p(16, 16);
  // The mortar is what remains visible in the one-pixel gaps between bricks.
  p.Fill(s.mortar);
  // Two rows of bricks, the second offset by half a brick.
  for (int row = 0; row < 2; ++row) {
    const int y = row * 8;
    const int shift = row == 0 ? 0 : 4;
    // Starts left of the canvas so the shifted row gets its cut brick; Blend clips the rest. In
    // the second row bricks cover x = -3 to 3, 5 to 11 and 13 to 19, so the one cut off at the
    // right continues in the next tile's columns 0 to 3.
    for (int x = -8 + shift; x < 16; x += 8) {
      p.Rect(x + 1, y + 1, 7, 6, s.wall);
      p.Rect(x + 1, y + 1, 7, 1, s.wallLight);
      p.Rect(x + 1, y + 6, 7, 1, s.wallDark);
      p.Set(x + 2, y + 3, s.wallLight);
    }
  }
  // The season's mark on top: moss, sand grains or frost.
  for (int x = 0; x < 16; ++x) {
    // Modular patterns look irregular yet come out the same on each call: this row marks x = 0, 3,
    // 6, 7, 10, 13 and 14, the next one the multiples of 5.
    if ((x * 5) % 7 < 3) p.Set(x, 0, s.accent);
    if ((x * 3) % 5 == 0) p.Set(x, 1, s.accent);
  }
  return p;
}

Pixels DrawBlock(int season) {
  const SeasonPalette& s = kPalettes[season % kSeasons];
  Pixels p(16, 16);
  // The body stays within 1 to 14 in each case, because the shared frame at the end takes the
  // outermost pixels.
  switch (season % kSeasons) {
    case 0:  // a wooden crate
      p.Rect(1, 1, 14, 14, s.block);
      p.Frame(1, 1, 14, 14, s.blockDark);
      p.Frame(2, 2, 12, 12, s.blockLight);
      p.Line(3, 3, 12, 12, s.blockDark);
      p.Line(3, 12, 12, 3, s.blockDark);
      // Runs one pixel to the right of the first diagonal, giving that plank a lit edge.
      p.Line(4, 3, 12, 11, s.blockLight);
      for (auto [x, y] : {std::pair{2, 2}, {13, 2}, {2, 13}, {13, 13}}) p.Set(x, y, Hex(0x3d3d48));
      break;
    case 1:  // a clay block with cracks
      p.Rect(1, 1, 14, 14, s.block);
      p.Rect(1, 1, 14, 2, s.blockLight);
      p.Rect(1, 12, 14, 3, s.blockDark);
      p.Line(4, 4, 6, 7, s.blockDark);
      p.Line(6, 7, 5, 10, s.blockDark);
      p.Line(10, 3, 11, 6, s.blockDark);
      p.Rect(9, 8, 3, 2, s.blockLight);
      break;
    default:  // an ice cube with a shine
      p.Rect(1, 1, 14, 14, s.block);
      p.Rect(2, 2, 12, 12, Shade(s.block, 1.1f));
      p.Rect(1, 12, 14, 3, s.blockDark);
      p.Line(3, 9, 9, 3, s.blockLight);
      p.Line(3, 10, 10, 3, s.blockLight);
      p.Rect(11, 3, 2, 2, Hex(0xffffff));
      break;
  }
  p.Frame(0, 0, 16, 16, kOutline);
  return p;
}

Pixels DrawFloor(int season, bool alternate) {
  const SeasonPalette& s = kPalettes[season % kSeasons];
  Pixels p(16, 16);
  p.Fill(alternate ? s.floorAlt : s.floor);
  const int seed = alternate ? 5 : 2;
  for (int i = 0; i < 6; ++i) {
    // Scatters specks without a random source, so a tile looks the same each time. With seed 2 the
    // first two land at (6, 2) and (13, 13). As 7 shares no factor with 15, the six columns all
    // differ.
    const int x = (i * 7 + seed * 3) % 15, y = (i * 11 + seed) % 15;
    p.Set(x, y, s.floorSpeck);
    if (season % kSeasons == 0 && i % 2 == 0) p.Set(x, y - 1, s.floorSpeck);  // grass tufts
  }
  return p;
}

Pixels DrawBlockBreak(int season, int frame) {
  const SeasonPalette& s = kPalettes[season % kSeasons];
  const Pixels whole = DrawBlock(season);
  Pixels p(16, 16);
  // The frame is not wrapped here: a value other than 0, 1 or 2 gets the last, nearly empty
  // picture.
  switch (frame) {
    case 0:
      p = whole;
      p.Line(3, 2, 8, 8, kOutline);
      p.Line(8, 8, 13, 5, kOutline);
      p.Line(8, 8, 7, 14, kOutline);
      break;
    case 1: {  // the block falls apart in four pieces
      for (int qy = 0; qy < 2; ++qy) {
        for (int qx = 0; qx < 2; ++qx) {
          // Each quarter moves one pixel outwards, so column 7 goes to 6 and column 8 to 9,
          // opening a two-pixel gap. Columns 0 and 15 land outside the canvas, where Set drops
          // them.
          for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) p.Set(qx * 8 + x + (qx ? 1 : -1), qy * 8 + y + (qy ? 1 : -1), whole.Get(qx * 8 + x, qy * 8 + y));
        }
      }
      break;
    }
    case 2:
      for (auto [x, y] : {std::pair{1, 2}, {11, 1}, {2, 11}, {12, 12}, {6, 6}}) {
        p.Rect(x, y, 3, 3, s.block);
        p.Set(x, y, s.blockLight);
      }
      // Drawn after the chips because it is translucent: the middle chip shows through the dust.
      p.Ellipse(8.0f, 9.0f, 4.0f, 3.0f, Hex(0xd8d2c8, 160));
      break;
    default:
      p.Ellipse(8.0f, 10.0f, 5.0f, 3.0f, Hex(0xd8d2c8, 110));
      p.Set(3, 4, s.blockDark);
      p.Set(12, 3, s.blockDark);
      break;
  }
  return p;
}

Pixels DrawBomb(int frame) {
  Pixels p(16, 16);
  const bool swell = frame % 2 == 1;
  // Compares the raw frame, so the red shell appears for 3 alone, while the swelling and the
  // spark's colour follow odd and even.
  const Rgba shell = frame == 3 ? Hex(0x5a2430) : Hex(0x242838);
  // The centre lies on a pixel's centre, so offsets are whole numbers and both radii reach 5
  // pixels. The larger one (5.9 squared is 34.81) also takes in offsets such as (4, 4) and (3, 5),
  // which fills out the diagonals.
  const float r = swell ? 5.9f : 5.4f;
  p.Ellipse(7.5f, 9.5f, r, r, shell);
  p.Ellipse(5.5f, 7.5f, 1.8f, 1.6f, Shade(shell, 1.8f));
  p.Set(5, 7, Hex(0xffffff));
  p.Rect(10, 3, 2, 2, Hex(0x6a6a7a));  // the cap
  p.Line(11, 3, 12, 1, Hex(0xa0703a));  // the fuse
  // Comes before the spark, which then overwrites part of the outline and gets no dark edge of its
  // own.
  p.Outline(kOutline);
  const Rgba spark = frame % 2 == 0 ? Hex(0xffd23f) : Hex(0xff8a1f);
  p.Set(13, 1, Hex(0xffffff));
  p.Set(12, 1, spark);
  p.Set(14, 1, spark);
  p.Set(13, 0, spark);
  p.Set(13, 2, spark);
  if (swell) {
    p.Set(15, 0, spark);
    p.Set(11, 0, spark);
  }
  return p;
}

Pixels DrawBlast(BlastPiece piece, int frame) {
  static const float kHalf[kBlastFrames] = {2.5f, 4.5f, 6.5f, 5.5f, 3.5f};
  const float h = kHalf[frame % kBlastFrames];
  const Rgba layers[4] = {Hex(0xe0401a), Hex(0xff8a1f), Hex(0xffd23f), Hex(0xfffbe6)};
  const float scale[4] = {1.0f, 0.78f, 0.52f, 0.26f};
  Pixels p(16, 16);
  // Goes from the widest, darkest layer to the narrow bright core; in the reverse order the outer
  // layer would hide the others.
  for (int layer = 0; layer < 4; ++layer) {
    const float t = h * scale[layer];
    if (t < 0.5f) continue;
    const Rgba c = layers[layer];
    switch (piece) {
      case BlastPiece::kMiddle:
        // The three pieces compute this horizontal bar the same way, so they meet without a step
        // when shown at the same frame. For the outer layer of frame 2, t = 6.5 gives rows 2 to
        // 14.
        p.Rect(0, static_cast<int>(std::lround(8 - t)), 16, static_cast<int>(std::lround(2 * t)), c);
        break;
      case BlastPiece::kEnd:
        p.Rect(0, static_cast<int>(std::lround(8 - t)), 9, static_cast<int>(std::lround(2 * t)), c);
        // Rounds off the tip. The reach shrinks with the layer, so the bright core ends before the
        // red edge does: 5.5 against about 1.4 pixels at frame 0.
        p.Ellipse(9.0f, 8.0f, t + 3.0f * scale[layer], t, c);
        break;
      case BlastPiece::kStart:
        p.Rect(0, static_cast<int>(std::lround(8 - t)), 16, static_cast<int>(std::lround(2 * t)), c);
        p.Rect(static_cast<int>(std::lround(8 - t)), 0, static_cast<int>(std::lround(2 * t)), 16, c);
        p.Ellipse(8.0f, 8.0f, t + 1.5f, t + 1.5f, c);
        break;
    }
  }
  // A few sparks at the edges while the blast is at its strongest.
  if (frame == 2 || frame == 3) {
    p.Set(3, static_cast<int>(8 - h - 1), Hex(0xffd23f));
    p.Set(11, static_cast<int>(8 + h), Hex(0xffd23f));
  }
  return p;
}

Pixels DrawPowerUp(PowerUp kind, int frame) {
  // A round orb that floats over its cell and glows: smaller than a cell and
  // round, so it never reads as a block, with a shadow that stays on the floor.
  static const int kBob[kPowerUpFrames] = {0, -1, -2, -1};
  static const uint8_t kGlow[kPowerUpFrames] = {70, 100, 130, 100};
  const int f = frame % kPowerUpFrames;
  const Rgba orb = kind == PowerUp::kExtraBomb ? Hex(0x3e7be0) : kind == PowerUp::kBlastRadius ? Hex(0xc03fa0) : Hex(0x35b86a);
  const float cx = 8.0f, cy = 7.5f + static_cast<float>(kBob[f]);
  Pixels p(16, 16);
  // The shadow keeps its place and narrows as the orb rises, from 4.0 to 3.2 at the top, which
  // makes the bobbing read as height.
  p.Ellipse(8.0f, 14.0f, 4.0f - 0.4f * static_cast<float>(-kBob[f]), 1.3f, Hex(0x000000, 80));
  p.Ellipse(cx, cy, 7.2f, 7.2f, WithAlpha(Shade(orb, 1.5f), kGlow[f]));
  // The next disc is 1.0 smaller, so what stays visible of this one is a dark rim.
  p.Ellipse(cx, cy, 5.6f, 5.6f, kOutline);
  p.Ellipse(cx, cy, 4.6f, 4.6f, orb);
  p.Ellipse(cx - 0.8f, cy - 1.0f, 3.4f, 3.2f, Shade(orb, 1.25f));
  // The bob is in whole pixels, so symbols placed with integer Line and Set calls move exactly as
  // far as the orb.
  const int ox = 0, oy = kBob[f];
  switch (kind) {
    case PowerUp::kExtraBomb:
      p.Ellipse(cx + 0.2f, cy + 0.8f, 2.4f, 2.4f, Hex(0x242838));
      p.Line(9 + ox, 5 + oy, 10 + ox, 4 + oy, Hex(0xa0703a));
      p.Set(11 + ox, 3 + oy, Hex(0xffd23f));
      p.Set(7 + ox, 7 + oy, Hex(0x9aa0b8));
      break;
    case PowerUp::kBlastRadius:
      p.Triangle(5.5f, 9.5f + oy, 8.0f, 3.5f + oy, 10.5f, 9.5f + oy, Hex(0xff8a1f));
      p.Ellipse(cx, cy + 1.6f, 2.6f, 2.2f, Hex(0xff8a1f));
      p.Triangle(6.8f, 10.0f + oy, 8.0f, 6.0f + oy, 9.2f, 10.0f + oy, Hex(0xffd23f));
      p.Set(8 + ox, 9 + oy, Hex(0xfffbe6));
      break;
    case PowerUp::kSpeed:
      p.Triangle(9.0f, 3.5f + oy, 5.5f, 8.5f + oy, 8.5f, 8.5f + oy, Hex(0xffd23f));
      p.Triangle(7.5f, 7.0f + oy, 10.5f, 7.0f + oy, 7.0f, 12.0f + oy, Hex(0xffd23f));
      p.Set(8 + ox, 5 + oy, Hex(0xfffbe6));
      break;
  }
  // Painted last so that no symbol can cover it.
  p.Set(6 + ox, 4 + oy, Hex(0xffffff));  // the shine
  return p;
}

Pixels DrawExit(int frame) {
  Pixels p(16, 16);
  // A stone arch around a swirling portal.
  p.Rect(1, 4, 14, 12, Hex(0x6a6f7d));
  p.Ellipse(8.0f, 5.0f, 7.0f, 5.0f, Hex(0x6a6f7d));
  p.Rect(3, 6, 10, 10, Hex(0x2a1a4a));
  p.Ellipse(8.0f, 6.5f, 5.0f, 4.0f, Hex(0x2a1a4a));
  // A quarter turn per frame: after four frames the spiral is back where it began and the
  // animation loops.
  const float spin = static_cast<float>(frame) * 1.5708f;
  for (int i = 0; i < 14; ++i) {
    const float a = spin + static_cast<float>(i) * 0.7f;
    // The radius grows with the angle, from 0.6 to 4.5 over 14 points, which draws a spiral rather
    // than a ring.
    const float r = 0.6f + static_cast<float>(i) * 0.3f;
    const int x = static_cast<int>(std::lround(8.0f + std::cos(a) * r));
    const int y = static_cast<int>(std::lround(10.0f + std::sin(a) * r * 0.9f));
    p.Set(x, y, i % 2 ? Hex(0xa77bf0) : Hex(0x6fd3ff));
  }
  p.Set(8, 10, Hex(0xffffff));
  for (int x = 2; x < 14; x += 3) p.Set(x, 3, Hex(0x8a90a0));
  p.Outline(kOutline);
  return p;
}

Pixels DrawPlayerRing() {
  Pixels p(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const float dx = x + 0.5f - 8.0f, dy = y + 0.5f - 13.5f;
      // Two ellipses with different proportions bound the ring: it is 2.0 wide at the sides but
      // 1.3 at front and back, as a ring lying flat would appear. Pixels::Ring handles circles
      // only.
      const float outer = (dx * dx) / (7.6f * 7.6f) + (dy * dy) / (2.5f * 2.5f);
      const float inner = (dx * dx) / (5.6f * 5.6f) + (dy * dy) / (1.2f * 1.2f);
      if (outer <= 1.0f && inner > 1.0f) p.Set(x, y, Hex(0xffffff, 230));
    }
  }
  return p;
}

Pixels DrawPassage(int frame) {
  Pixels p(16, 16);
  p.Ellipse(8.0f, 8.0f, 7.4f, 7.4f, Hex(0x1b1b2a));
  p.Ellipse(8.0f, 8.0f, 6.4f, 6.4f, Hex(0x2b6f66));
  p.Ellipse(8.0f, 8.0f, 4.8f, 4.8f, Hex(0x123238));
  p.Ellipse(8.0f, 8.0f, 2.6f, 2.6f, Hex(0x06121a));
  // Eight lights around the rim, two of them bright, going round.
  for (int i = 0; i < 8; ++i) {
    // Lights are 45 degrees apart and advance 22.5 degrees per frame. The bright index drops by
    // one at the same time, so the bright pair moves 22.5 degrees the opposite way.
    const float a = static_cast<float>(i) * 0.7854f + static_cast<float>(frame) * 0.3927f;
    const int x = static_cast<int>(std::lround(8.0f + std::cos(a) * 5.6f));
    const int y = static_cast<int>(std::lround(8.0f + std::sin(a) * 5.6f));
    p.Set(x, y, (i + frame) % 4 == 0 ? Hex(0xb8fff0) : Hex(0x4fd1b8));
  }
  return p;
}

Pixels DrawChip(int season) {
  const SeasonPalette& s = kPalettes[season % kSeasons];
  Pixels p(6, 6);
  p.Rect(1, 1, 4, 4, s.block);
  p.Rect(1, 1, 4, 1, s.blockLight);
  p.Rect(1, 4, 4, 1, s.blockDark);
  p.Set(0, 0, kClear);
  // Four-neighbour outlining leaves the canvas corners clear, so the tiny chip looks rounded.
  p.Outline(kOutline);
  return p;
}

Pixels DrawGlow() {
  Pixels p(32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const float d = std::hypot(x + 0.5f - 16.0f, y + 0.5f - 16.0f) / 16.0f;
      if (d >= 1.0f) continue;
      // The squared falloff reaches zero at the rim, so no edge shows. Halfway out, 0.5 * 0.5 *
      // 255 rounds to alpha 64.
      const float a = (1.0f - d) * (1.0f - d);
      p.Set(x, y, Hex(d < 0.35f ? 0xffffff : 0xfff2c0, static_cast<uint8_t>(std::lround(255.0f * a))));
    }
  }
  return p;
}

Pixels DrawPlayerTag(int number) {
  // Digits of three by five pixels.
  static const char* const kDigits[4][5] = {{".#.", "##.", ".#.", ".#.", "###"},
                                             {"##.", "..#", ".#.", "#..", "###"},
                                             {"##.", "..#", ".#.", "..#", "##."},
                                             {"#.#", "#.#", "###", "..#", "..#"}};
  Pixels p(9, 9);
  p.Ellipse(4.5f, 4.5f, 4.3f, 4.3f, Hex(0xffffff));
  p.Ring(4.5f, 4.5f, 4.5f, 3.6f, kOutline);
  // Numbers outside 1 to 4 wrap instead of reading past the table: 5 shows as 1, and 0 as 4. The
  // added 4 keeps the remainder from going negative down to -3.
  const auto& digit = kDigits[(number - 1 + 4) % 4];
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 3; ++x) {
      // The offset (3, 2) centres a 3 x 5 digit on the 9 x 9 tag.
      if (digit[y][x] == '#') p.Set(3 + x, 2 + y, kOutline);
    }
  }
  return p;
}

}  // namespace art
