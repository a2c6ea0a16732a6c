#include "platform/render/text.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/core/files.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"

namespace gb {
namespace {

std::map<std::pair<bool, int>, TTF_Font*>& Cache() {
  static std::map<std::pair<bool, int>, TTF_Font*> cache;
  return cache;
}

// Each face's file, read once: every size opens from these bytes, so the
// font's many small reads are no calls to the file system.
std::string& FaceBytes(bool bold) {
  static std::string faces[2];
  return faces[bold ? 1 : 0];
}

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), 255}; }

SDL_Surface* RenderLine(TTF_Font* font, const std::string& text, SDL_Color color, int wrap) {
  if (text.empty()) return nullptr;
  return wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), color, static_cast<Uint32>(wrap))
                  : TTF_RenderUTF8_Blended(font, text.c_str(), color);
}

}  // namespace

std::u32string DecodeUtf8(const std::string& utf8) {
  std::u32string out;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    size_t extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c >> 4) == 0xE) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c >> 3) == 0x1E) {
      extra = 3;
      cp = c & 0x07;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool good = i + extra < utf8.size();
    for (size_t k = 1; good && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      good = (next >> 6) == 2;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (!good) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

TTF_Font* Fonts::Get(bool bold, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 4, 512);
  auto& cache = Cache();
  const auto key = std::make_pair(bold, pixelSize);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  const std::string path = AssetPath(bold ? "fonts/DejaVuSans-Bold.ttf" : "fonts/DejaVuSans.ttf");
  std::string& bytes = FaceBytes(bold);
  std::string error;
  if (bytes.empty() && !ReadFile(path, bytes, error)) {
    bytes.clear();
    Debug::Log("Text: " + error);
    cache[key] = nullptr;
    return nullptr;
  }
  SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  TTF_Font* font = file ? TTF_OpenFontRW(file, 1, pixelSize) : nullptr;
  if (!font) Debug::Log("Text: cannot open " + path + ": " + TTF_GetError());
  if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  cache[key] = font;
  return font;
}

bool Fonts::HasGlyphs(const std::string& utf8, bool bold, uint32_t* missing) {
  TTF_Font* font = Get(bold, 24);
  if (!font) return false;
  for (char32_t cp : DecodeUtf8(utf8)) {
    if (cp == U'\n' || cp == U' ') continue;
    if (!TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp))) {
      if (missing) *missing = static_cast<uint32_t>(cp);
      return false;
    }
  }
  return true;
}

Vector2Int Fonts::Measure(const std::string& utf8, bool bold, int pixelSize) {
  TTF_Font* font = Get(bold, pixelSize);
  int w = 0, h = 0;
  if (font && !utf8.empty()) TTF_SizeUTF8(font, utf8.c_str(), &w, &h);
  if (font && utf8.empty()) h = TTF_FontHeight(font);
  return {w, h};
}

Vector2Int Fonts::MeasureWrapped(const std::string& utf8, bool bold, int pixelSize, int wrapPixels) {
  TTF_Font* font = Get(bold, pixelSize);
  if (!font || utf8.empty()) return Measure(utf8, bold, pixelSize);
  SDL_Surface* lines = RenderLine(font, utf8, SDL_Color{255, 255, 255, 255}, std::max(wrapPixels, 1));
  if (!lines) return {};
  const Vector2Int size{lines->w, lines->h};
  SDL_FreeSurface(lines);
  return size;
}

void Fonts::CloseAll() {
  for (auto& [key, font] : Cache()) {
    if (font) TTF_CloseFont(font);
  }
  Cache().clear();
  for (bool bold : {false, true}) std::string().swap(FaceBytes(bold));
}

TextTexture::~TextTexture() { Release(); }

void TextTexture::Release() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
}

SDL_Texture* TextTexture::Get(Renderer& renderer, const std::string& text, const TextStyle& style, int pixelSize,
                              int wrapPixels, int* width, int* height) {
  const bool same = texture_ && generation_ == renderer.textureGeneration() && text == text_ && style == style_ &&
                    pixelSize == pixelSize_ && wrapPixels == wrap_;
  if (!same) {
    Release();
    text_ = text;
    style_ = style;
    pixelSize_ = pixelSize;
    wrap_ = wrapPixels;
    generation_ = renderer.textureGeneration();
    width_ = height_ = 0;
    TTF_Font* font = Fonts::Get(style.bold, pixelSize);
    if (font) {
      TTF_SetFontWrappedAlign(font, style.lines == TextStyle::Lines::kCenter  ? TTF_WRAPPED_ALIGN_CENTER
                                    : style.lines == TextStyle::Lines::kRight ? TTF_WRAPPED_ALIGN_RIGHT
                                                                              : TTF_WRAPPED_ALIGN_LEFT);
    }
    SDL_Surface* glyphs = font ? RenderLine(font, text, ToSdl(style.color), wrapPixels) : nullptr;
    if (glyphs) {
      const int outline =
          style.outline > 0 ? std::max(1, static_cast<int>(std::lround(style.outline * pixelSize / std::max(style.size, 1))))
                            : 0;
      SDL_Surface* picture = glyphs;
      if (outline > 0) {
        // Draw the glyphs again with an outline, dark, and put the plain ones on top.
        TTF_SetFontOutline(font, outline);
        // The outlined glyphs take outline pixels more at each side of a line:
        // the wrap widens by as much, so both break their lines alike.
        SDL_Surface* ring = RenderLine(font, text, ToSdl(style.outlineColor), wrapPixels > 0 ? wrapPixels + 2 * outline : 0);
        TTF_SetFontOutline(font, 0);
        if (ring) {
          SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
          SDL_Rect at{outline, outline, glyphs->w, glyphs->h};
          SDL_BlitSurface(glyphs, nullptr, ring, &at);
          SDL_FreeSurface(glyphs);
          picture = ring;
        }
      }
      texture_ = SDL_CreateTextureFromSurface(renderer.sdl(), picture);
      width_ = picture->w;
      height_ = picture->h;
      SDL_FreeSurface(picture);
      if (texture_) SDL_SetTextureAlphaMod(texture_, Byte(style.color.a));
    }
    ++renders_;
  }
  if (width) *width = width_;
  if (height) *height = height_;
  return texture_;
}

}  // namespace gb
