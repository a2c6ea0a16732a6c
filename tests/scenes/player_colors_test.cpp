// The players' colours stay apart for every common kind of colour blindness:
// seen as eyes without one kind of cone see them (Machado et al., 2009, full
// severity), any two of them differ by at least 30 in CIE L*a*b*.

#include <algorithm>
#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "scenes/common.h"

namespace gb::testing {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;
using Rgb = std::array<double, 3>;

// Undoes the sRGB curve for one channel in 0..1, because the matrices below and the sums in Lab
// work on linear light; 0.5 becomes about 0.214.
double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Goes from linear sRGB to XYZ and then to L*a*b*, with D65 white as the reference: white gives y
// = 1 and so L = 100, with a and b close to 0.
Rgb Lab(const Rgb& linear) {
  const double x = 0.4124 * linear[0] + 0.3576 * linear[1] + 0.1805 * linear[2];
  const double y = 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
  const double z = 0.0193 * linear[0] + 0.1192 * linear[1] + 0.9505 * linear[2];
  // The straight piece replaces the cube root near zero, where its slope has no bound; both give
  // about 0.207 at the join, and black comes out as L = 0.
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  const double fx = f(x / 0.95047), fy = f(y), fz = f(z / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

TEST(PlayerColors, StayApartForEyesThatSeeColoursDifferently) {
  const std::pair<const char*, Matrix> eyes[] = {
      {"typical", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
      {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
      {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
      {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
  };
  for (const auto& [eye, m] : eyes) {
    std::array<Rgb, 4> seen;
    for (int p = 0; p < 4; ++p) {
      const Color c = screens::kPlayerColors[p];
      const Rgb linear{Linear(c.r), Linear(c.g), Linear(c.b)};
      Rgb out{};
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) out[static_cast<size_t>(i)] += m[static_cast<size_t>(i)][static_cast<size_t>(j)] * linear[static_cast<size_t>(j)];
        // The matrices can lead out of the range: for protanopia, pure blue gives a red of
        // -0.204868, raised to 0, and pure green gives 1.052583, cut to 1.
        out[static_cast<size_t>(i)] = std::clamp(out[static_cast<size_t>(i)], 0.0, 1.0);
      }
      seen[static_cast<size_t>(p)] = Lab(out);
    }
    for (size_t a = 0; a < 4; ++a) {
      for (size_t b = a + 1; b < 4; ++b) {
        const double d = std::hypot(seen[a][0] - seen[b][0], seen[a][1] - seen[b][1], seen[a][2] - seen[b][2]);
        EXPECT_GE(d, 30.0) << eye << ": players " << a + 1 << " and " << b + 1;
      }
    }
  }
}

}  // namespace
}  // namespace gb::testing
