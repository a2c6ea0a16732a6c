#pragma once
// Text on SDL2_ttf with DejaVu Sans (English, Russian and Turkish). A
// TextTexture keeps the rendered picture of one label and renders again only
// when the text, its style or its pixel size changes, so a label that does not
// change costs nothing per frame.

#include <string>

#include "platform/core/math.h"

struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace gb {

class Renderer;

struct TextStyle {
  int size = 24;          // logical pixels
  bool bold = false;
  Color color = Color::white();
  int outline = 0;        // logical pixels of dark outline around the glyphs (0: none)
  Color outlineColor{0.05f, 0.05f, 0.08f, 1.0f};
  enum class Lines { kLeft, kCenter, kRight };
  Lines lines = Lines::kLeft;  // how wrapped lines line up with one another
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

class Fonts {
 public:
  // DejaVu Sans (or its bold cut) at a pixel size; nullptr when it cannot load.
  static TTF_Font* Get(bool bold, int pixelSize);
  // True when the font has a glyph for every character of the UTF-8 text;
  // otherwise missing gets the first code point without one.
  static bool HasGlyphs(const std::string& utf8, bool bold, uint32_t* missing = nullptr);
  // Width and height of one line of text in pixels.
  static Vector2Int Measure(const std::string& utf8, bool bold, int pixelSize);
  // Width and height of the text broken into lines at wrapPixels, as a
  // wrapped label draws it.
  static Vector2Int MeasureWrapped(const std::string& utf8, bool bold, int pixelSize, int wrapPixels);
  static void CloseAll();
};

class TextTexture {
 public:
  TextTexture() = default;
  ~TextTexture();
  TextTexture(const TextTexture&) = delete;
  TextTexture& operator=(const TextTexture&) = delete;

  // The picture of text at pixelSize, wrapped at wrapPixels (0: one line).
  SDL_Texture* Get(Renderer& renderer, const std::string& text, const TextStyle& style, int pixelSize, int wrapPixels,
                   int* width, int* height);
  int renders() const { return renders_; }

 private:
  void Release();
  SDL_Texture* texture_ = nullptr;
  std::string text_;
  TextStyle style_;
  int pixelSize_ = 0;
  int wrap_ = 0;
  int width_ = 0;
  int height_ = 0;
  unsigned generation_ = 0;
  int renders_ = 0;
};

// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& utf8);

}  // namespace gb
