#include "platform/render/blend_fill.h"

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define GB_BLEND_AVX2 1
#include <immintrin.h>
#endif

namespace gb {
namespace {

#if defined(GB_BLEND_AVX2)
// Eight pixels at a time where the processor has AVX2, by the same sums as
// the four at a time below; how many of the row's pixels it did.
__attribute__((target("avx2"))) int BlendRowEights(uint8_t* row, int width, uint32_t keep, uint32_t add) {
  const __m256i zero = _mm256_setzero_si256(), keep16 = _mm256_set1_epi16(static_cast<short>(keep));
  const __m256i one = _mm256_set1_epi16(1), add8 = _mm256_set1_epi32(static_cast<int>(add));
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x * 4));
    __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), keep16);
    __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), keep16);
    lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(lo, one), _mm256_srli_epi16(lo, 8)), 8);
    hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(hi, one), _mm256_srli_epi16(hi, 8)), 8);
    // Unpacked and packed within each half alike: the pixels keep their order.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x * 4), _mm256_add_epi8(_mm256_packus_epi16(lo, hi), add8));
  }
  return x;
}

const bool kEights = __builtin_cpu_supports("avx2");
#endif

}  // namespace

void BlendFill(SDL_Surface* surface, const SDL_Rect& rect, SDL_Color color) {
  if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888) return;
  const SDL_Rect whole{0, 0, surface->w, surface->h};
  SDL_Rect area{};
  if (!SDL_IntersectRect(&rect, &whole, &area)) return;
  const int left = area.x, top = area.y, width = area.w, height = area.h;
  const uint32_t a = color.a, keep = 255 - a;
  const auto over = [a](uint32_t c) { return c * a / 255; };
  // What the colour adds to each channel, in the pixel's own order.
  const uint32_t add = a << 24 | over(color.r) << 16 | over(color.g) << 8 | over(color.b);
  // Every channel kept as c * keep / 255: a product is at most 255 * 255, and
  // below 65536 x / 255 is (x + 1 + x / 256) / 256, in 16 bits without a carry.
  const auto scaled = [keep](uint32_t lanes) {  // two channels, 16 bits each
    const uint32_t x = lanes * keep;
    return ((x + 0x00010001u + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
  };
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  for (int y = top; y < top + height; ++y) {
    auto* row = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch + left * 4;
    int x = 0;
#if defined(GB_BLEND_AVX2)
    if (kEights) x = BlendRowEights(row, width, keep, add);
#endif
#if defined(__SSE2__)
    // Four pixels at a time, every channel in 16 bits.
    const __m128i zero = _mm_setzero_si128(), keep16 = _mm_set1_epi16(static_cast<short>(keep)), one = _mm_set1_epi16(1);
    const __m128i add8 = _mm_set1_epi32(static_cast<int>(add));
    for (; x + 4 <= width; x += 4) {
      __m128i p;
      std::memcpy(&p, row + x * 4, sizeof p);
      __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), keep16);
      __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), keep16);
      lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, one), _mm_srli_epi16(lo, 8)), 8);
      hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, one), _mm_srli_epi16(hi, 8)), 8);
      // Kept plus added is at most 255 in every channel: the bytes add without a carry.
      const __m128i out = _mm_add_epi8(_mm_packus_epi16(lo, hi), add8);
      std::memcpy(row + x * 4, &out, sizeof out);
    }
#endif
    for (; x < width; ++x) {
      uint32_t p;
      std::memcpy(&p, row + x * 4, sizeof p);
      p = (scaled((p >> 8) & 0x00ff00ffu) << 8 | scaled(p & 0x00ff00ffu)) + add;
      std::memcpy(row + x * 4, &p, sizeof p);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

bool BlendCopyScaled(SDL_Surface* target, const SDL_Rect& to, SDL_Surface* source, const SDL_Rect& from, SDL_Color mod,
                     bool blend) {
  if (!target || !source || target->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  const Uint32 format = source->format->format;
  if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_ABGR8888) return false;
  if (to.w <= 0 || to.h <= 0 || from.w <= 0 || from.h <= 0 || (to.w == from.w && to.h == from.h)) return false;
  if (to.x < 0 || to.y < 0 || to.x + to.w > target->w || to.y + to.h > target->h) return false;
  if (from.x < 0 || from.y < 0 || from.x + from.w > source->w || from.y + from.h > source->h) return false;
  if (SDL_MUSTLOCK(target) || SDL_MUSTLOCK(source)) return false;
  // The source's pixels in the target's byte order (ABGR has red and blue
  // the other way round), each channel times its tint: the copy's own small
  // sheet, from which the rows below sample.
  const bool swap = format == SDL_PIXELFORMAT_ABGR8888;
  const bool plain = mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
  uint8_t times[4][256];
  if (!plain) {
    const uint32_t m[4] = {mod.b, mod.g, mod.r, mod.a};  // by the target's byte: blue, green, red, alpha
    for (int c = 0; c < 4; ++c) {
      for (uint32_t v = 0; v < 256; ++v) times[c][v] = static_cast<uint8_t>(v * m[c] / 255);
    }
  }
  std::vector<uint32_t> sheet(static_cast<size_t>(from.w) * static_cast<size_t>(from.h));
  for (int y = 0; y < from.h; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(source->pixels) +
                                                       static_cast<ptrdiff_t>(from.y + y) * source->pitch) + from.x;
    for (int x = 0; x < from.w; ++x) {
      uint32_t p = in[x];
      if (swap) p = (p & 0xff00ff00u) | (p >> 16 & 0xffu) | (p & 0xffu) << 16;
      if (!plain) {
        p = static_cast<uint32_t>(times[3][p >> 24]) << 24 | static_cast<uint32_t>(times[2][p >> 16 & 0xff]) << 16 |
            static_cast<uint32_t>(times[1][p >> 8 & 0xff]) << 8 | times[0][p & 0xff];
      }
      sheet[static_cast<size_t>(y) * static_cast<size_t>(from.w) + static_cast<size_t>(x)] = p;
    }
  }
  // Where each output pixel samples, in 16.16 steps from the middle of the first.
  const uint32_t stepX = (static_cast<uint32_t>(from.w) << 16) / static_cast<uint32_t>(to.w);
  const uint32_t stepY = (static_cast<uint32_t>(from.h) << 16) / static_cast<uint32_t>(to.h);
  std::vector<uint32_t> column(static_cast<size_t>(to.w));
  for (uint32_t x = 0, x16 = stepX / 2; x < static_cast<uint32_t>(to.w); ++x, x16 += stepX) column[x] = x16 >> 16;
  // Two channels of 16 bits each times a byte, then / 255: exact, as in BlendFill.
  const auto lanes = [](uint32_t pair, uint32_t by) {
    const uint32_t x = pair * by;
    return ((x + 0x00010001u + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
  };
  uint32_t y16 = stepY / 2;
  for (int y = 0; y < to.h; ++y, y16 += stepY) {
    const uint32_t* in = sheet.data() + static_cast<size_t>(y16 >> 16) * static_cast<size_t>(from.w);
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + static_cast<ptrdiff_t>(to.y + y) * target->pitch) + to.x;
    if (!blend) {
      for (int x = 0; x < to.w; ++x) out[x] = in[column[static_cast<size_t>(x)]];
      continue;
    }
    for (int x = 0; x < to.w; ++x) {
      const uint32_t p = in[column[static_cast<size_t>(x)]];
      const uint32_t a = p >> 24;
      if (a == 255) {
        out[x] = p;
      } else if (a != 0) {
        // Its colour times its alpha (its alpha as it is), over what is
        // there times the rest: every sum within its byte.
        const uint32_t q = out[x], keep = 255 - a;
        const uint32_t redBlue = lanes(p & 0x00ff00ffu, a) + lanes(q & 0x00ff00ffu, keep);
        const uint32_t alphaGreen = (a << 16 | lanes(p >> 8 & 0xffu, a)) + lanes(q >> 8 & 0x00ff00ffu, keep);
        out[x] = redBlue | alphaGreen << 8;
      }
    }
  }
  return true;
}

}  // namespace gb
