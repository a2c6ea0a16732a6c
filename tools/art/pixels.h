#pragma once
// A small pixel canvas for drawing the game's art in code.

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba&) const = default;
};

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba Hex(uint32_t rgb, uint8_t alpha = 255) {
  return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), alpha};
}
// Brighter (factor > 1) or darker (< 1).
Rgba Shade(Rgba c, float factor);
Rgba Mix(Rgba a, Rgba b, float t);
Rgba WithAlpha(Rgba c, uint8_t alpha);
// Hue, saturation, value in [0, 1].
Rgba Hsv(float h, float s, float v);

class Pixels {
 public:
  Pixels() = default;
  Pixels(int width, int height) : width_(width), height_(height), data_(static_cast<size_t>(width * height)) {}

  int width() const { return width_; }
  int height() const { return height_; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  Rgba Get(int x, int y) const { return Inside(x, y) ? data_[Index(x, y)] : kClear; }
  void Set(int x, int y, Rgba c) {
    if (Inside(x, y)) data_[Index(x, y)] = c;
  }
  // Draws c over what is there (alpha blending).
  void Blend(int x, int y, Rgba c);

  void Fill(Rgba c);
  void Rect(int x, int y, int w, int h, Rgba c);
  void Frame(int x, int y, int w, int h, Rgba c);
  // A filled ellipse centred between pixels when the centre is x.5.
  void Ellipse(float cx, float cy, float rx, float ry, Rgba c);
  void Ring(float cx, float cy, float outer, float inner, Rgba c);
  void Line(int x0, int y0, int x1, int y1, Rgba c);
  void Triangle(float ax, float ay, float bx, float by, float cx, float cy, Rgba c);
  // Paints every clear pixel next to a drawn one (4 neighbours) with c.
  void Outline(Rgba c);
  // Replaces every pixel of colour from with to.
  void Recolor(Rgba from, Rgba to);
  void Blit(const Pixels& src, int dx, int dy);
  Pixels Mirrored() const;
  Pixels Scaled(float sx, float sy, float pivotX, float pivotY) const;
  const std::vector<Rgba>& data() const { return data_; }
  bool operator==(const Pixels&) const = default;

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y * width_ + x); }
  int width_ = 0, height_ = 0;
  std::vector<Rgba> data_;
};

}  // namespace art
