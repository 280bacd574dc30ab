/*
 * Builds pixel masks and measures how close two images look inside one. The masks come from a
 * region's edge, from the amount of blur or from the whole frame, and hold exactly 0 or 1, which
 * Count relies on when it sums them. DisplayPsnr compares display values, not linear ones, and
 * needs both images and the mask to be the same size.
 */
#include "lens_scores.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace reference::thin_lens {
namespace {

Mask Empty(uint32_t width, uint32_t height) {
  Mask mask;
  mask.width = width;
  mask.height = height;
  mask.inside.assign(std::size_t{width} * height, 0);
  return mask;
}

}  // namespace

Mask FullMask(uint32_t width, uint32_t height) {
  Mask mask = Empty(width, height);
  std::fill(mask.inside.begin(), mask.inside.end(), 1);
  return mask;
}

// A pixel lies within radius of the boundary when a pixel on the other side
// does, less half a pixel: the boundary runs between the two centres.
Mask BandAround(const Mask& region, double radius) {
  Mask band = Empty(region.width, region.height);
  // For a radius of 2 the reach is 2.5 and the window 3: a pixel of the other side 2 away counts
  // (4 <= 6.25), one 3 away does not (9).
  const double reach = radius + 0.5;
  const auto window = static_cast<int64_t>(std::ceil(reach));
  // Signed 64-bit coordinates let y - window go below zero before it is clamped. The image's own
  // border is no boundary, since only pixels inside it are compared.
  for (int64_t y = 0; y < region.height; ++y)
    for (int64_t x = 0; x < region.width; ++x) {
      const bool side = region.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      bool near = false;
      for (int64_t j = std::max<int64_t>(0, y - window);
           !near && j <= std::min<int64_t>(region.height - 1, y + window); ++j)
        for (int64_t i = std::max<int64_t>(0, x - window);
             !near && i <= std::min<int64_t>(region.width - 1, x + window); ++i)
          near = region.At(static_cast<uint32_t>(i), static_cast<uint32_t>(j)) != side &&
                 static_cast<double>((i - x) * (i - x) + (j - y) * (j - y)) <= reach * reach;
      band.inside[static_cast<size_t>(y) * region.width + static_cast<size_t>(x)] = near ? 1 : 0;
    }
  return band;
}

Mask BlurredBy(const ScalarImage& coc, double radius) {
  Mask mask = Empty(coc.width, coc.height);
  for (size_t i = 0; i < coc.values.size(); ++i)
    mask.inside[i] = std::abs(coc.values[i]) >= radius ? 1 : 0;
  return mask;
}

std::size_t Count(const Mask& mask) {
  return std::accumulate(mask.inside.begin(), mask.inside.end(), std::size_t{0});
}

double DisplayValue(float linear) {
  // Clamping comes first because pow of a negative base with a fractional exponent is NaN. It also
  // makes all values above 1 compare as equal.
  return std::pow(std::clamp(static_cast<double>(linear), 0.0, 1.0), 1.0 / 2.2);
}

double DisplayPsnr(const RgbImage& a, const RgbImage& b, const Mask& mask) {
  if (a.width != b.width || a.height != b.height || a.width != mask.width ||
      a.height != mask.height)
    throw std::invalid_argument("DisplayPsnr: images and mask differ in size");
  double squared = 0.0;
  size_t samples = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    if (!mask.inside[i]) continue;
    for (uint32_t c = 0; c < 3; ++c) {
      const double difference = DisplayValue(a.pixels[i][c]) - DisplayValue(b.pixels[i][c]);
      squared += difference * difference;
    }
    samples += 3;
  }
  // An empty mask has no score, and NaN keeps it from passing for a real one.
  if (samples == 0) return std::numeric_limits<double>::quiet_NaN();
  // The peak is 1, so this is the inverse of the mean squared difference: 0.1 in every sample
  // gives 20 dB, and identical images give infinity.
  return 10.0 * std::log10(samples / squared);
}

}  // namespace reference::thin_lens
