/*
 * Turns shape descriptions into pixels on an in-memory RGBA canvas, with a few colour helpers
 * beside them. The shape methods decide which pixels they cover and hand each one to Blend, which
 * clips it and composites it over what is there, so later calls lie on top of earlier ones. Set
 * skips the compositing and replaces the pixel, alpha included; Outline, Mirrored and Scaled write
 * through it. Ellipses, rings and triangles test the pixel's centre (x + 0.5, y + 0.5), so a pixel
 * is either in or out and edges are not smoothed.
 */
#include "tools/art/pixels.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {
uint8_t Clamp255(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }
}  // namespace

// From 1 up, each channel moves towards white by factor - 1: 100 at 1.45 becomes 100 + 155 * 0.45,
// rounded to 170. Below 1 the channels scale towards black.
Rgba Shade(Rgba c, float factor) {
  if (factor >= 1.0f) {
    const float t = factor - 1.0f;
    return {Clamp255(c.r + (255 - c.r) * t), Clamp255(c.g + (255 - c.g) * t), Clamp255(c.b + (255 - c.b) * t), c.a};
  }
  return {Clamp255(c.r * factor), Clamp255(c.g * factor), Clamp255(c.b * factor), c.a};
}

Rgba Mix(Rgba a, Rgba b, float t) {
  return {Clamp255(a.r + (b.r - a.r) * t), Clamp255(a.g + (b.g - a.g) * t), Clamp255(a.b + (b.b - a.b) * t),
          Clamp255(a.a + (b.a - a.a) * t)};
}

Rgba WithAlpha(Rgba c, uint8_t alpha) { return {c.r, c.g, c.b, alpha}; }

Rgba Hsv(float h, float s, float v) {
  // Only the fraction counts, so hue wraps: 1.25 and -0.75 both act as 0.25.
  h = h - std::floor(h);
  const float i = std::floor(h * 6.0f);
  const float f = h * 6.0f - i;
  const float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
  float r = v, g = t, b = p;
  switch (static_cast<int>(i) % 6) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
  }
  return {Clamp255(r * 255), Clamp255(g * 255), Clamp255(b * 255), 255};
}

// Source-over with straight alpha. The mix is divided by the resulting alpha, so a translucent
// colour on a clear pixel keeps its own hue instead of darkening. Alpha 0 changes nothing;
// clearing a pixel takes Set.
void Pixels::Blend(int x, int y, Rgba c) {
  if (!Inside(x, y) || c.a == 0) return;
  if (c.a == 255) {
    Set(x, y, c);
    return;
  }
  const Rgba d = Get(x, y);
  const float a = c.a / 255.0f, da = d.a / 255.0f;
  const float out = a + da * (1 - a);
  if (out <= 0) return;
  auto channel = [&](uint8_t s, uint8_t t) { return Clamp255((s * a + t * da * (1 - a)) / out); };
  Set(x, y, {channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), Clamp255(out * 255)});
}

void Pixels::Fill(Rgba c) { std::fill(data_.begin(), data_.end(), c); }

void Pixels::Rect(int x, int y, int w, int h, Rgba c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Blend(i, j, c);
}

// The sides leave out the corner rows, so with w and h of at least 2 a translucent colour lands
// once on each border pixel.
void Pixels::Frame(int x, int y, int w, int h, Rgba c) {
  Rect(x, y, w, 1, c);
  Rect(x, y + h - 1, w, 1, c);
  Rect(x, y + 1, 1, h - 2, c);
  Rect(x + w - 1, y + 1, 1, h - 2, c);
}

void Pixels::Ellipse(float cx, float cy, float rx, float ry, Rgba c) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      if (dx * dx + dy * dy <= 1.0f) Blend(x, y, c);
    }
  }
}

void Pixels::Ring(float cx, float cy, float outer, float inner, Rgba c) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      if (d <= outer && d >= inner) Blend(x, y, c);
    }
  }
}

void Pixels::Line(int x0, int y0, int x1, int y1, Rgba c) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  // Bresenham's line, both ends included. When both tests pass in one round, the step is diagonal.
  for (;;) {
    Blend(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void Pixels::Triangle(float ax, float ay, float bx, float by, float cx, float cy, Rgba c) {
  auto edge = [](float x0, float y0, float x1, float y1, float x, float y) {
    return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
  };
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float e0 = edge(ax, ay, bx, by, px, py), e1 = edge(bx, by, cx, cy, px, py), e2 = edge(cx, cy, ax, ay, px, py);
      // Accepting all signs positive or all negative lets the corners come in either winding
      // order.
      if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) Blend(x, y, c);
    }
  }
}

void Pixels::Outline(Rgba c) {
  // Neighbours are read from a copy; otherwise fresh outline pixels would count as drawn and the
  // outline would spread.
  const Pixels before = *this;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (before.Get(x, y).a != 0) continue;
      if (before.Get(x - 1, y).a > 128 || before.Get(x + 1, y).a > 128 || before.Get(x, y - 1).a > 128 ||
          before.Get(x, y + 1).a > 128)
        Set(x, y, c);
    }
  }
}

void Pixels::Recolor(Rgba from, Rgba to) {
  for (Rgba& p : data_) {
    if (p == from) p = to;
  }
}

void Pixels::Blit(const Pixels& src, int dx, int dy) {
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) Blend(dx + x, dy + y, src.Get(x, y));
}

Pixels Pixels::Mirrored() const {
  Pixels out(width_, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.Set(width_ - 1 - x, y, Get(x, y));
  return out;
}

Pixels Pixels::Scaled(float sx, float sy, float pivotX, float pivotY) const {
  Pixels out(width_, height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      // Maps each target pixel back to its source, so enlarging leaves no holes. At scale 2 around
      // 8, x = 10 reads 8 + 2.5 / 2 = 9.25, column 9. The scales divide, so they must not be zero.
      const float srcX = pivotX + (x + 0.5f - pivotX) / sx;
      const float srcY = pivotY + (y + 0.5f - pivotY) / sy;
      out.Set(x, y, Get(static_cast<int>(std::floor(srcX)), static_cast<int>(std::floor(srcY))));
    }
  }
  return out;
}

}  // namespace art
