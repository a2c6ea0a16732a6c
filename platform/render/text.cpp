#include "platform/render/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <system_error>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/core/files.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"

namespace gb {
namespace {

// Fonts are opened and closed one at a time, by whichever thread: the font
// library keeps its faces in one list. Rendering with fonts of different sets
// needs no lock.
std::mutex& FaceLock() {
  static std::mutex lock;
  return lock;
}

// Each face's file, read once: every size opens from these bytes, so the
// font's many small reads are no calls to the file system. Read and freed
// under the face lock; only read while fonts are open.
std::string& FaceBytes(bool bold) {
  static std::string faces[2];
  return faces[bold ? 1 : 0];
}

// The helpers' fonts, kept from frame to frame so each face opens once.
constexpr int kMostHelpers = 3;
std::array<FontSet, kMostHelpers>& HelperFonts() {
  static std::array<FontSet, kMostHelpers> sets;
  return sets;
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

TTF_Font* FontSet::Get(bool bold, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 4, 512);
  const auto key = std::make_pair(bold, pixelSize);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  std::string complaint;
  TTF_Font* font = nullptr;
  {
    std::lock_guard<std::mutex> hold(FaceLock());
    const std::string path = AssetPath(bold ? "fonts/DejaVuSans-Bold.ttf" : "fonts/DejaVuSans.ttf");
    std::string& bytes = FaceBytes(bold);
    std::string error;
    if (!TTF_WasInit() && TTF_Init() != 0) {
      complaint = std::string("cannot start the font system: ") + TTF_GetError();
    } else if (bytes.empty() && !ReadFile(path, bytes, error)) {
      bytes.clear();
      complaint = error;
    } else {
      SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
      font = file ? TTF_OpenFontRW(file, 1, pixelSize) : nullptr;
      if (!font) complaint = "cannot open " + path + ": " + TTF_GetError();
      if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
  }
  // A helper's set stays quiet: the frame's, trying the same font, tells.
  if (!font && !quiet) Debug::Log("Text: " + complaint);
  fonts_[key] = font;
  return font;
}

Vector2Int FontSet::Measure(const std::string& utf8, bool bold, int pixelSize) {
  TTF_Font* font = Get(bold, pixelSize);
  int w = 0, h = 0;
  if (font && !utf8.empty()) TTF_SizeUTF8(font, utf8.c_str(), &w, &h);
  if (font && utf8.empty()) h = TTF_FontHeight(font);
  return {w, h};
}

Vector2Int FontSet::MeasureWrapped(const std::string& utf8, bool bold, int pixelSize, int wrapPixels) {
  TTF_Font* font = Get(bold, pixelSize);
  if (!font || utf8.empty()) return Measure(utf8, bold, pixelSize);
  SDL_Surface* lines = RenderLine(font, utf8, SDL_Color{255, 255, 255, 255}, std::max(wrapPixels, 1));
  if (!lines) return {};
  const Vector2Int size{lines->w, lines->h};
  SDL_FreeSurface(lines);
  return size;
}

void FontSet::Close() {
  if (fonts_.empty()) return;
  std::lock_guard<std::mutex> hold(FaceLock());
  for (auto& [key, font] : fonts_) {
    if (font) TTF_CloseFont(font);
  }
  fonts_.clear();
}

FontSet& Fonts::Main() {
  static FontSet set;
  return set;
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

void Fonts::CloseAll() {
  Main().Close();
  for (FontSet& set : HelperFonts()) set.Close();
  std::lock_guard<std::mutex> hold(FaceLock());
  for (bool bold : {false, true}) std::string().swap(FaceBytes(bold));
}

SDL_Surface* RenderCaption(FontSet& fonts, const std::string& text, const TextStyle& style, int pixelSize, int wrapPixels) {
  TTF_Font* font = fonts.Get(style.bold, pixelSize);
  if (!font) return nullptr;
  TTF_SetFontWrappedAlign(font, style.lines == TextStyle::Lines::kCenter  ? TTF_WRAPPED_ALIGN_CENTER
                                : style.lines == TextStyle::Lines::kRight ? TTF_WRAPPED_ALIGN_RIGHT
                                                                          : TTF_WRAPPED_ALIGN_LEFT);
  SDL_Surface* glyphs = RenderLine(font, text, ToSdl(style.color), wrapPixels);
  if (!glyphs) return nullptr;
  const int outline =
      style.outline > 0 ? std::max(1, static_cast<int>(std::lround(style.outline * pixelSize / std::max(style.size, 1)))) : 0;
  if (outline <= 0) return glyphs;
  // Draw the glyphs again with an outline, dark, and put the plain ones on top.
  TTF_SetFontOutline(font, outline);
  // The outlined glyphs take outline pixels more at each side of a line:
  // the wrap widens by as much, so both break their lines alike.
  SDL_Surface* ring = RenderLine(font, text, ToSdl(style.outlineColor), wrapPixels > 0 ? wrapPixels + 2 * outline : 0);
  TTF_SetFontOutline(font, 0);
  if (!ring) return glyphs;
  SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
  SDL_Rect at{outline, outline, glyphs->w, glyphs->h};
  SDL_BlitSurface(glyphs, nullptr, ring, &at);
  SDL_FreeSurface(glyphs);
  return ring;
}

int TextHelpers::Count() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 0;  // the browser's build runs on one thread
#else
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, kMostHelpers);
#endif
}

void TextJob::Await() {
  if (TryRun(Fonts::Main())) return;
  for (int now = state_.load(); now != kDone; now = state_.load()) state_.wait(now);
}

bool TextJob::TryRun(FontSet& fonts) {
  int waiting = kWaiting;
  if (!state_.compare_exchange_strong(waiting, kTaken)) return false;
  Run(fonts);
  state_ = kDone;
  state_.notify_all();
  return true;
}

void TextHelpers::Start(std::vector<std::shared_ptr<TextJob>> jobs) {
  Finish();
  jobs_ = std::move(jobs);
  next_ = 0;
  // A job or two are sooner done on the frame's thread than a thread is
  // started for them; more get a helper each, up to the helpers there are.
  const int helpers = jobs_.size() < 3 ? 0 : std::min(Count(), static_cast<int>(jobs_.size()));
  for (int i = 0; i < helpers; ++i) {
    FontSet& fonts = HelperFonts()[static_cast<size_t>(i)];
    fonts.quiet = true;
    try {
      threads_.emplace_back([this, &fonts] {
        Work(fonts);
        SDL_TLSCleanup();  // what SDL kept for this thread (its error text), as its own threads do at their end
      });
    } catch (const std::system_error&) {
      break;  // no thread to be had: the frame's thread does the jobs
    }
  }
}

void TextHelpers::Work(FontSet& fonts) {
  for (size_t i = next_++; i < jobs_.size(); i = next_++) jobs_[i]->TryRun(fonts);
}

void TextHelpers::Finish() {
  next_ = jobs_.size();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
  jobs_.clear();
}

TextTexture::~TextTexture() { Release(); }

void TextTexture::Release() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
}

bool TextTexture::Holds(const Renderer& renderer, const std::string& text, const TextStyle& style, int pixelSize,
                        int wrapPixels) const {
  return texture_ && generation_ == renderer.textureGeneration() && text == text_ && style == style_ &&
         pixelSize == pixelSize_ && wrapPixels == wrap_;
}

SDL_Texture* TextTexture::Get(Renderer& renderer, const std::string& text, const TextStyle& style, int pixelSize,
                              int wrapPixels, int* width, int* height, SDL_Surface* renderedAhead) {
  if (!Holds(renderer, text, style, pixelSize, wrapPixels)) {
    Release();
    text_ = text;
    style_ = style;
    pixelSize_ = pixelSize;
    wrap_ = wrapPixels;
    generation_ = renderer.textureGeneration();
    width_ = height_ = 0;
    SDL_Surface* picture = renderedAhead ? renderedAhead : RenderCaption(Fonts::Main(), text, style, pixelSize, wrapPixels);
    renderedAhead = nullptr;
    if (picture) {
      texture_ = SDL_CreateTextureFromSurface(renderer.sdl(), picture);
      width_ = picture->w;
      height_ = picture->h;
      SDL_FreeSurface(picture);
      if (texture_) SDL_SetTextureAlphaMod(texture_, Byte(style.color.a));
    }
    ++renders_;
  }
  if (renderedAhead) SDL_FreeSurface(renderedAhead);
  if (width) *width = width_;
  if (height) *height = height_;
  return texture_;
}

}  // namespace gb
