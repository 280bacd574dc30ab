// Choosing the fixed-point scale 2^e of the library's integer accumulation.
//
// A pixel of colour v and radius c adds round(v × 2^e / R⁴) × t(i) t(j) to the
// elements of its tent footprint (R = c + 1, t(i) = R - |i|), or
// round(v × 2^e / (2c + 1)) to every element of its box; the weight channel
// does the same with v = 1. Every element sums the pixels whose footprints
// cover it in 32-bit integers. Too large an e overflows those sums at bright,
// sharp pixels; too small an e rounds the contributions of the widest
// footprints to nothing.
#pragma once

#include <cstdint>

#include "footprints.h"
#include "image.h"

namespace lumisk_tool {

struct ScaleChoice {
  int32_t exponent = 0;
  double worstCaseSum = 0.0;    // the largest sum an element can reach with it
  double faintestWeight = 0.0;  // weight contribution of a pixel blurred by maxRadius
};

// The library's bounds for the footprint (src/footprint.h): the largest
// magnitude any element's sum reaches when every pixel within maxRadius of it
// has channels of magnitude at most brightest and whichever radius up to
// maxRadius adds most to that element, rounding included.
double WorstCaseSum(kit::Footprint footprint, uint32_t maxRadius, double brightest,
                    int32_t exponent);

// The fixed-point weight a pixel of radius maxRadius adds to the elements at
// the rim of its footprint, rounded as the kernels round it.
double FaintestWeight(kit::Footprint footprint, uint32_t maxRadius, int32_t exponent);

// The largest exponent from 0 to 31 whose WorstCaseSum fits a signed 32-bit
// integer (0 when none does): the finest precision that cannot overflow.
ScaleChoice ChooseScaleExponent(kit::Footprint footprint, uint32_t maxRadius, double brightest);

// The largest finite magnitude of a red, green or blue channel, at least 1 so
// that the weight channel, always 1, is covered too.
double BrightestChannel(const RgbaImage& image);

}  // namespace lumisk_tool
