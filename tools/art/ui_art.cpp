/*
 * Paints the interface sprites from fixed coordinates and colours. Each function starts with a
 * clear canvas, stacks shapes from back to front and returns the canvas by value, so the sprites
 * share no state. The order of calls is part of the picture: highlights go over fills, frames over
 * both, and Outline runs once the silhouette is complete because it looks at what is already
 * drawn. DrawWheel is the exception: it computes a colour for each sample point and averages the
 * samples itself.
 */
#include "tools/art/ui_art.h"

#include <cmath>

namespace art {
namespace {

constexpr Rgba kOutline = Hex(0x1b1b2a);

// A rounded 16 x 16 box: outline, fill, a light top and a dark bottom edge.
Pixels Box(Rgba fill, int shadowRows) {
  Pixels p(16, 16);
  p.Rect(1, 1, 14, 14, fill);
  p.Rect(2, 1, 12, 1, Shade(fill, 1.45f));
  p.Rect(1, 2, 14, 1, Shade(fill, 1.2f));
  // The shadow sits directly above the bottom frame row: with 3 rows it covers y = 12 to 14.
  p.Rect(1, 15 - shadowRows, 14, shadowRows, Shade(fill, 0.68f));
  p.Frame(0, 0, 16, 16, kOutline);
  // Corners are cleared with Set after the frame, since Blend would ignore a transparent colour
  // and the frame would paint them again.
  for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}}) p.Set(x, y, kClear);
  // Darkening the pixels diagonally inside the cut corners thickens the outline there, which makes
  // the box look round.
  for (auto [x, y] : {std::pair{1, 1}, {14, 1}, {1, 14}, {14, 14}}) p.Set(x, y, kOutline);
  return p;
}

Pixels Star(Rgba fill, Rgba edge) {
  Pixels p(16, 16);
  float xs[10], ys[10];
  // Ten corners, 36 degrees apart, alternate between the tips (7.5) and the notches (3.2). The
  // first angle points straight up, giving (8.0, 1.1). The centre lies at 8.6 because the lower
  // tips only reach about 14.7, which balances the star in 16 rows.
  for (int i = 0; i < 10; ++i) {
    const float a = -1.5708f + static_cast<float>(i) * 0.6283f;
    const float r = i % 2 == 0 ? 7.5f : 3.2f;
    xs[i] = 8.0f + std::cos(a) * r;
    ys[i] = 8.6f + std::sin(a) * r;
  }
  // A star is not convex, so it is filled as a fan of triangles around its centre; the modulo
  // joins the last corner to the first.
  for (int i = 0; i < 10; ++i) p.Triangle(8.0f, 8.6f, xs[i], ys[i], xs[(i + 1) % 10], ys[(i + 1) % 10], fill);
  p.Outline(edge);
  return p;
}

}  // namespace

Pixels DrawPanel(bool dark) {
  Pixels p(16, 16);
  // Opaque: nothing under a card shows through it (a dimmer behind one is a
  // layer of its own).
  const Rgba fill = dark ? Hex(0x1a1d2e) : Hex(0x262b44);
  p.Rect(1, 1, 14, 14, fill);
  p.Frame(2, 2, 12, 12, Hex(0x3a4466));
  p.Rect(3, 1, 10, 1, Hex(0x4a557a));
  p.Frame(0, 0, 16, 16, kOutline);
  for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}}) p.Set(x, y, kClear);
  return p;
}

Pixels DrawButton(Rgba fill) { return Box(fill, 3); }

Pixels DrawSliderTrack() {
  Pixels p(16, 8);
  p.Rect(1, 1, 14, 6, Hex(0x3a4466));
  p.Rect(1, 5, 14, 2, Hex(0x2a3150));
  p.Frame(0, 0, 16, 8, kOutline);
  return p;
}

// Has the same size and frame as DrawSliderTrack, so the two line up when one is laid over the
// other.
Pixels DrawSliderFill() {
  Pixels p(16, 8);
  p.Rect(1, 1, 14, 6, Hex(0xf5a623));
  p.Rect(1, 1, 14, 2, Hex(0xffd27a));
  p.Frame(0, 0, 16, 8, kOutline);
  return p;
}

Pixels DrawSliderHandle() {
  Pixels p(12, 12);
  // Radius 5 on a 12 pixel canvas covers columns 1 to 10, leaving one free pixel on each side for
  // Outline.
  p.Ellipse(6.0f, 6.0f, 5.0f, 5.0f, Hex(0xf0f0f6));
  p.Ellipse(5.0f, 4.5f, 2.0f, 1.6f, Hex(0xffffff));
  p.Ellipse(6.0f, 8.0f, 3.5f, 1.5f, Hex(0xc8c8d4));
  p.Outline(kOutline);
  return p;
}

Pixels DrawStarTray() {
  // A dark inset the stars of a level's tile sit in: a lit star stands out
  // bright on it, an unlit one reads as an empty place.
  Pixels p(16, 8);
  p.Rect(1, 1, 14, 6, Hex(0x1e2236));
  p.Rect(1, 1, 14, 1, Hex(0x141726));
  p.Frame(0, 0, 16, 8, Hex(0x5a3a10));
  for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 7}, {15, 7}}) p.Set(x, y, kClear);
  return p;
}

// Both states share one geometry, so switching between them changes colours without moving an
// edge.
Pixels DrawStar(bool lit) { return lit ? Star(Hex(0xf5c542), Hex(0x8a5a10)) : Star(Hex(0x4a5070), Hex(0x1b1b2a)); }

Pixels DrawCoin(int frame) {
  Pixels p(16, 16);
  const float widths[kCoinFrames] = {6.5f, 4.5f, 1.5f, 4.5f};
  // The half-width shrinks and grows again to suggest a turning coin. The frame wraps, but must
  // not be negative, as the remainder would then index before the array.
  const float w = widths[frame % kCoinFrames];
  p.Ellipse(8.0f, 8.0f, w, 6.5f, Hex(0xf5c542));
  // On the narrowest frame w - 2 would be -0.5; the floor of 0.6 still reaches the two middle
  // columns.
  p.Ellipse(8.0f, 8.0f, std::max(w - 2.0f, 0.6f), 4.5f, Hex(0xe0a82e));
  if (w > 3.0f) p.Rect(7, 5, 2, 6, Hex(0xffe08a));
  // The glint follows the coin's left side: half-widths 6.5, 4.5 and 1.5 put it in columns 4, 5
  // and 7.
  p.Set(static_cast<int>(8 - w / 2), 4, Hex(0xffffff));
  p.Outline(Hex(0x7a4a10));
  return p;
}

Pixels DrawAvatarTile() {
  Pixels p(16, 16);
  p.Rect(1, 1, 14, 14, Hex(0xe8e8f0));
  p.Rect(3, 3, 10, 10, Hex(0x3a4466));
  p.Rect(3, 3, 10, 1, Hex(0x2a3150));
  p.Frame(0, 0, 16, 16, kOutline);
  for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}}) p.Set(x, y, kClear);
  return p;
}

Pixels DrawJoystickBase() {
  Pixels p(32, 32);
  p.Ellipse(16.0f, 16.0f, 15.5f, 15.5f, Hex(0xffffff, 40));
  // The rings blend over the translucent disc, so alphas build up: 150 over 40 gives about 166.
  p.Ring(16.0f, 16.0f, 15.5f, 14.0f, Hex(0xffffff, 150));
  p.Ring(16.0f, 16.0f, 9.0f, 8.0f, Hex(0xffffff, 60));
  return p;
}

Pixels DrawJoystickKnob() {
  Pixels p(16, 16);
  p.Ellipse(8.0f, 8.0f, 7.0f, 7.0f, Hex(0xe8e8f4, 220));
  p.Ellipse(7.0f, 6.0f, 3.5f, 2.8f, Hex(0xffffff, 240));
  p.Ellipse(8.0f, 11.0f, 5.0f, 2.0f, Hex(0xb8b8cc, 220));
  p.Ring(8.0f, 8.0f, 7.5f, 6.6f, Hex(0x1b1b2a, 200));
  return p;
}

Pixels DrawJoystickArrow() {
  Pixels p(8, 8);
  p.Triangle(4.0f, 0.5f, 0.5f, 6.5f, 7.5f, 6.5f, Hex(0xffd23f));
  p.Outline(Hex(0x1b1b2a, 200));
  return p;
}

Pixels DrawBombButton() {
  Pixels p(32, 32);
  p.Ellipse(16.0f, 16.0f, 15.0f, 15.0f, Hex(0xe04a4a, 230));
  p.Ellipse(16.0f, 18.0f, 13.0f, 12.0f, Hex(0xb83030, 230));
  // Sits higher than the darker disc before it, so a dark crescent stays visible below and the
  // button looks raised.
  p.Ellipse(16.0f, 14.5f, 12.5f, 11.5f, Hex(0xe85a5a, 235));
  p.Ellipse(15.0f, 18.0f, 6.5f, 6.5f, Hex(0x242838));
  p.Ellipse(12.5f, 15.5f, 1.8f, 1.6f, Hex(0x8a90a8));
  p.Line(19, 12, 22, 8, Hex(0xa0703a));
  p.Set(23, 7, Hex(0xffd23f));
  p.Set(23, 6, Hex(0xffffff));
  p.Ring(16.0f, 16.0f, 15.5f, 14.5f, Hex(0x1b1b2a, 230));
  return p;
}

Pixels DrawWheel() {
  // Large and smoothed (each pixel the mean of 4 x 4 samples), so its rim
  // stays round when the wheel is scaled and turned.
  constexpr int kSize = 256;
  constexpr int kSamples = 4;
  constexpr float kCentre = kSize / 2.0f, kRadius = kSize / 2.0f - 2.0f;
  const Rgba segments[2] = {Hex(0xf5a623), Hex(0x3e7be0)};
  // Colour of one sample point. The bands are tested from the rim inwards, so each test relies on
  // the earlier returns having taken the larger distances; reordering them would swallow bands.
  auto at = [&](float x, float y) -> Rgba {
    const float dx = x - kCentre, dy = y - kCentre;
    const float d = std::hypot(dx, dy) / kRadius;  // 1 at the rim's outer edge
    if (d > 1.0f) return kClear;
    if (d > 0.975f) return kOutline;
    if (d > 0.915f) {
      // The rim, with a stud between each two sectors.
      const float a = std::atan2(dy, dx) + 3.14159265f;
      // The remainder is the angle to the nearest multiple of 45 degrees; times the radius in
      // pixels it becomes an arc length, so studs keep their size in pixels.
      const float toStud = std::fabs(std::remainder(a, 3.14159265f / 4.0f)) * d * kRadius;
      return toStud < 4.0f && std::fabs(d - 0.945f) < 0.02f ? Hex(0xffe08a) : Hex(0x8a5a10);
    }
    if (d > 0.9f) return kOutline;
    if (d < 0.16f) return d > 0.13f ? kOutline : Hex(0xf0f0f6);
    const float a = std::atan2(dy, dx) + 3.14159265f;
    // Sectors count clockwise from the left, as y grows downwards. At exactly a full turn the
    // division can give 8, which the modulo brings back to 0.
    const int segment = static_cast<int>(a / (3.14159265f / 4.0f)) % 8;
    // A thin dark line between sectors.
    if (std::fabs(std::remainder(a, 3.14159265f / 4.0f)) * d * kRadius < 1.2f) return Shade(kOutline, 1.6f);
    // Colours alternate while brightness changes every two sectors, so sector 2 is a darker
    // version of sector 0 and the pattern repeats after four.
    return Shade(segments[segment % 2], segment % 4 < 2 ? 1.0f : 0.85f);
  };
  Pixels p(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      float r = 0, g = 0, b = 0, alpha = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Rgba c = at(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples);
          // Weighting by alpha keeps clear samples, which are black, from darkening the edge. With
          // 8 of 16 samples covered, the colour stays that of the covered ones and alpha becomes
          // 128.
          const float w = c.a / 255.0f;
          r += c.r * w;
          g += c.g * w;
          b += c.b * w;
          alpha += w;
        }
      }
      // No sample hit the wheel; the pixel stays clear and the division by alpha below is avoided.
      if (alpha <= 0.0f) continue;
      p.Set(x, y, {static_cast<uint8_t>(std::lround(r / alpha)), static_cast<uint8_t>(std::lround(g / alpha)),
                   static_cast<uint8_t>(std::lround(b / alpha)),
                   static_cast<uint8_t>(std::lround(255.0f * alpha / (kSamples * kSamples)))});
    }
  }
  return p;
}

Pixels DrawWheelPointer() {
  Pixels p(16, 16);
  p.Triangle(8.0f, 15.0f, 2.0f, 2.0f, 14.0f, 2.0f, Hex(0xe04a4a));
  p.Triangle(8.0f, 11.0f, 5.0f, 3.0f, 8.0f, 3.0f, Hex(0xff8a8a));
  p.Outline(kOutline);
  return p;
}

Pixels DrawIcon(Icon icon) {
  Pixels p(16, 16);
  const Rgba ink = Hex(0xf4f4f8);
  switch (icon) {
    case Icon::kClose:
      // The 2 x 2 stamps advance one pixel at a time, so they overlap and the diagonal strokes
      // have no gaps.
      for (int i = 0; i < 10; ++i) {
        p.Rect(3 + i, 3 + i, 2, 2, ink);
        p.Rect(11 - i, 3 + i, 2, 2, ink);
      }
      break;
    case Icon::kPause:
      p.Rect(4, 3, 3, 10, ink);
      p.Rect(9, 3, 3, 10, ink);
      break;
    case Icon::kPlay:
      p.Triangle(4.0f, 2.5f, 4.0f, 13.5f, 13.0f, 8.0f, ink);
      break;
    case Icon::kRetry:
      p.Ring(8.0f, 8.5f, 5.5f, 3.5f, ink);
      p.Rect(8, 2, 4, 4, kClear);
      // Opens the upper right of the ring. This has to precede the arrowhead, which reaches into
      // the same columns.
      for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 13; ++x)
          if (y < 6) p.Set(x, y, kClear);
      p.Triangle(7.0f, 0.5f, 7.0f, 7.5f, 11.0f, 4.0f, ink);
      break;
    case Icon::kHome:
      p.Triangle(8.0f, 1.5f, 1.5f, 8.0f, 14.5f, 8.0f, ink);
      p.Rect(3, 8, 10, 6, ink);
      p.Rect(7, 10, 3, 4, kClear);
      break;
    case Icon::kSound:
      p.Rect(2, 6, 3, 5, ink);
      p.Triangle(4.0f, 8.5f, 9.0f, 2.5f, 9.0f, 14.5f, ink);
      p.Ring(9.0f, 8.5f, 5.5f, 4.5f, ink);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 10; ++x)
          if (p.Get(x, y).a && x > 8) p.Set(x, y, kClear);
      break;
    case Icon::kLock:
      p.Ring(8.0f, 6.0f, 4.5f, 2.8f, ink);
      // Covers the lower part of the ring, leaving just the arch as the shackle.
      p.Rect(3, 7, 10, 8, ink);
      p.Rect(7, 9, 2, 3, Hex(0x262b44));
      break;
    case Icon::kCheck:
      for (int i = 0; i < 4; ++i) p.Rect(2 + i, 8 + i, 2, 2, Hex(0x7be07b));
      for (int i = 0; i < 8; ++i) p.Rect(5 + i, 11 - i, 2, 2, Hex(0x7be07b));
      break;
    case Icon::kNext:
      p.Triangle(2.0f, 2.5f, 2.0f, 13.5f, 9.0f, 8.0f, ink);
      p.Triangle(8.0f, 2.5f, 8.0f, 13.5f, 15.0f, 8.0f, ink);
      break;
    case Icon::kLevels:
      // Squares of 3 at a pitch of 4 leave one-pixel gaps, which the final Outline fills.
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) p.Rect(2 + x * 4, 2 + y * 4, 3, 3, ink);
      break;
    case Icon::kFlag:
      p.Rect(3, 2, 2, 12, ink);
      p.Triangle(5.0f, 2.5f, 5.0f, 9.5f, 13.5f, 6.0f, Hex(0xff6a5a));
      break;
    case Icon::kShop:
      // A shopping cart: the basket, its handle and two wheels.
      p.Line(1, 3, 3, 3, ink);
      p.Line(3, 3, 5, 10, ink);
      // The basket is a quadrilateral, split into two triangles along a shared diagonal.
      p.Triangle(4.0f, 4.5f, 14.5f, 4.5f, 12.5f, 10.5f, ink);
      p.Triangle(4.0f, 4.5f, 12.5f, 10.5f, 5.5f, 10.5f, ink);
      p.Rect(5, 11, 8, 1, ink);
      p.Ellipse(6.5f, 13.5f, 1.5f, 1.5f, ink);
      p.Ellipse(11.5f, 13.5f, 1.5f, 1.5f, ink);
      break;
    case Icon::kWheel:
      p.Ring(8.0f, 8.0f, 6.5f, 5.0f, ink);
      p.Line(8, 2, 8, 14, ink);
      p.Line(2, 8, 14, 8, ink);
      p.Line(4, 4, 12, 12, ink);
      p.Line(12, 4, 4, 12, ink);
      p.Ellipse(8.0f, 8.0f, 1.6f, 1.6f, Hex(0xffd23f));
      break;
    case Icon::kGear:
      p.Ring(8.0f, 8.0f, 5.0f, 2.2f, ink);
      // Teeth sit every 45 degrees at radius 5.6 and reach out to 7.0, past the ring's 5.0 but
      // still one pixel short of the canvas edge.
      for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 0.7854f;
        p.Ellipse(8.0f + std::cos(a) * 5.6f, 8.0f + std::sin(a) * 5.6f, 1.4f, 1.4f, ink);
      }
      break;
  }
  // Shared by the icons, so cut-outs must be made before this point. It also darkens clear pixels
  // inside a shape, such as those bordering the gear's hole.
  p.Outline(Hex(0x1b1b2a));
  return p;
}

}  // namespace art
