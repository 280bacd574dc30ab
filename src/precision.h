// The two precisions of the grids' sums and what follows from each.
#pragma once

#include <stdint.h>

#include <algorithm>
#include <cmath>

#include "constants.h"
#include "lumisk.h"

namespace ORBIQ {

// How a frame's grids hold their sums: the precision, and whether alpha's
// sums sit beside the colour's.
struct SumsKind {
  LUMISK_PRECISION precision;
  bool alpha;
};

// The grids are structured buffers of elements of four 32-bit words (red,
// green, blue, weight), five with alpha: GridElement in kernels/sums.hlsli.
constexpr uint32_t ElementBytes(bool alpha) {
  return alpha ? 20 : 16;
}

// A grid cell is one element at 32 bits, two (the low words, then the high
// words) at 64.
constexpr uint32_t CellBytes(LUMISK_PRECISION precision, bool alpha = false) {
  return (precision == LUMISK_PRECISION_64 ? 2 : 1) * ElementBytes(alpha);
}
constexpr uint32_t CellBytes(SumsKind sums) {
  return CellBytes(sums.precision, sums.alpha);
}

// scale_factor is 2 to the scale exponent clamped into 0 to this.
constexpr int32_t LargestScaleExponent(LUMISK_PRECISION precision) {
  return precision == LUMISK_PRECISION_64 ? 62 : 31;
}

// The largest sum a cell holds before it wraps: 2^31 - 1 or 2^63 - 1.
constexpr double LargestSum(LUMISK_PRECISION precision) {
  return precision == LUMISK_PRECISION_64 ? 9223372036854775807.0 : 2147483647.0;
}

// The most a pixel's fixed-point value may be before the kernels saturate it:
// 2^31 - 1 at 32 bits; at 64, kLargestValue64 (kernels/constants.h).
constexpr double LargestUnsaturatedValue(LUMISK_PRECISION precision) {
  return precision == LUMISK_PRECISION_64 ? double{kLargestValue64} : 2147483647.0;
}

// 2^scaleExponent as a positive float, the exponent clamped to 0..31 for
// 32-bit sums and to 0..62 for 64-bit ones: scale_factor of the kernels.
inline float ScaleFactor(int32_t scaleExponent, LUMISK_PRECISION precision) {
  const int32_t largest = LargestScaleExponent(precision);
  return std::ldexp(1.0f, std::clamp(scaleExponent, int32_t{0}, largest));
}

}  // namespace ORBIQ
