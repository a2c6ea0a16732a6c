#include "platform/render/blend_fill.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gb {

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

}  // namespace gb
