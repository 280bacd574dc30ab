// An independent CPU model of the effect, used as the oracle for the GPU
// result: every pixel's footprint is added directly, element by element, in
// 64-bit integers, with no deltas and no running sums.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "footprints.h"
#include "lumisk.h"
#include "polygon_raster.h"
#include "polygon_shape.h"

namespace reference {

struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<std::array<float, 4>> color;  // row-major RGBA
  std::vector<float> coc;                   // row-major, pixels
};

struct Settings {
  uint32_t maxRadius = 0;
  int32_t scaleExponent = 16;
  // The polygon's, by default that of the options' default blades and
  // rotation, and the whole image's row of the frame's first row.
  ORBIQ::PolygonShape polygon =
      PolygonShapeOf(ORBIQ::LUMISK_OPTIONS{}.blades, ORBIQ::LUMISK_OPTIONS{}.rotation, false);
  uint32_t imageRow = 0;
};

// The accumulation grid after integration: (width + 2p) x (height + 2p)
// elements with p = maxRadius + 2, each the sums (r, g, b, w) wrapped to Sum:
// int32 for 32-bit grids, int64 for 64-bit ones.
template <typename Sum>
struct GridOf {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t padding = 0;
  std::vector<std::array<Sum, 4>> sums;
  // Elements covered by a pixel whose fixed-point value sits so close to a
  // rounding tie that a one-ulp difference in the GPU's division may change it.
  std::vector<bool> ambiguous;

  const std::array<Sum, 4>& At(uint32_t i, uint32_t j) const { return sums[j * width + i]; }
};

using Grid = GridOf<int32_t>;
using Grid64 = GridOf<int64_t>;

// Which pixels a grid holds: every pixel, as in one field; or in near and far
// fields those with coc <= -1 (near), the others (far), or the far pixels'
// fill, a box of maxRadius with unit weight. Near boxes carry unit weight too,
// and a block with a near pixel is not merged.
enum class Field { kAll, kNear, kFar, kFill };

// The grid of 32-bit sums: scaleExponent clamped to 0..31, fixed-point values
// saturated at the int32 limits, sums wrapped at 2^32.
Grid Accumulate(const Image& image, const Settings& settings, kit::Footprint footprint,
                Field field = Field::kAll);

// The grid of 64-bit sums: scaleExponent clamped to 0..62, fixed-point values
// saturated at +-(2^61 - 2^37), sums wrapped at 2^64. The fixed-point values
// are integers beyond a float's precision here, so an ulp of the division
// always shows: the model takes the division as correctly rounded and marks
// only the block footprint's means as ambiguous.
Grid64 Accumulate64(const Image& image, const Settings& settings, kit::Footprint footprint,
                    Field field = Field::kAll);

// What the grid of the field holds at its extremes, worked out without
// wrapping: the largest magnitude of any sum, weight included, and of any
// fixed-point value a pixel is spread with. These are what the bounds on the
// sums must hold. Long doubles hold every integer below 2^64 exactly.
struct Extremes {
  long double largestSum = 0.0L;
  long double largestValue = 0.0L;
};
Extremes ExactExtremes(const Image& image, const Settings& settings, kit::Footprint footprint,
                       Field field, ORBIQ::LUMISK_PRECISION precision);

// The resolved output (r, g, b, 1) of every image pixel: colour sums over the
// weight sum, gamma-encoded (|mean|^(1/2.2)) or linear; opaque black where the
// weight sum is 0.
std::vector<std::array<float, 4>> Resolve(
    const Grid& grid, uint32_t width, uint32_t height,
    ORBIQ::LUMISK_ENCODING encoding = ORBIQ::LUMISK_ENCODING_GAMMA);
std::vector<std::array<float, 4>> Resolve(
    const Grid64& grid, uint32_t width, uint32_t height,
    ORBIQ::LUMISK_ENCODING encoding = ORBIQ::LUMISK_ENCODING_GAMMA);

// Round to nearest even and convert with saturation, NaN to 0.
int32_t SaturateToInt(float x);

// The 64-bit fixed-point rounding: nearest even, NaN to 0, magnitudes beyond
// 2^61 - 2^37 (the largest float below 2^61) saturated to it.
int64_t RoundSaturated64(float x);

// 2^61 - 2^37: the largest fixed-point value of a 64-bit grid.
inline constexpr int64_t kLargestFixedPoint64 = (int64_t{1} << 61) - (int64_t{1} << 37);

}  // namespace reference
