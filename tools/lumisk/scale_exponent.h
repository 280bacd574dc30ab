// Choosing the fixed-point scale 2^e of the library's integer accumulation.
//
// A pixel of colour v and radius c adds round(v × 2^e / R⁴) × t(i) t(j) to the
// elements of its tent footprint (R = c + 1, t(i) = R - |i|), or
// round(v × 2^e / (2c + 1)) to every element of its box; the weight channel
// does the same with v = 1. Every element sums the pixels whose footprints
// cover it in 32- or 64-bit integers. Too large an e overflows those sums at
// bright, sharp pixels; too small an e rounds the contributions of the widest
// footprints to nothing.
#pragma once

#include <cstdint>

#include "footprint.h"
#include "footprints.h"
#include "image.h"
#include "precision.h"

namespace lumisk_tool {

// What bounds the sums of one frame.
struct SumBounds {
  kit::Footprint footprint = ORBIQ::LUMISK_FOOTPRINT_TENT;
  ORBIQ::LUMISK_PRECISION precision = ORBIQ::LUMISK_PRECISION_64;
  ORBIQ::Radii radii;      // the whole radii the frame's pixels are spread with (FrameRadii)
  uint32_t maxRadius = 0;  // the radius the grids are padded for
  double brightest = 1.0;  // BrightestChannel of the frame's colour
  ORBIQ::LUMISK_FIELDS fields = ORBIQ::LUMISK_FIELDS_SINGLE;
};

// The library's bound (src/footprint.h): the largest magnitude any element's
// sum reaches when every pixel near it has channels of magnitude at most
// brightest and whichever of the radii adds most to that element, rounding
// included.
double WorstCaseSum(const SumBounds& bounds, int32_t exponent);

// The largest fixed-point value one pixel is spread with: its colour times
// 2^e over the size of its footprint, largest at the smallest of the radii.
double LargestValue(const SumBounds& bounds, int32_t exponent);

// The most a pixel's fixed-point value may be before the kernels saturate it:
// 2^31 - 1 at 32 bits, 2^61 - 2^37 at 64. (ORBIQ::LargestSum gives the sums'.)
double LargestUnsaturatedValue(ORBIQ::LUMISK_PRECISION precision);

// True when neither the sums nor any pixel's value can leave what the
// precision holds at this exponent, the kernels' single-precision rounding included.
bool CannotOverflow(const SumBounds& bounds, int32_t exponent);

// log2 of ORBIQ::LargestSum over WorstCaseSum: how many bits the sums keep spare.
double HeadroomBits(const SumBounds& bounds, int32_t exponent);

struct ScaleChoice {
  int32_t exponent = 0;
  bool cannotOverflow = false;  // false only when not even exponent 0 is safe
};

// The largest exponent, 0 up to the precision's largest, that CannotOverflow:
// the finest precision that is safe for this frame; 0 when none is.
ScaleChoice ChooseScaleExponent(const SumBounds& bounds);

// The fixed-point weight a pixel of radius maxRadius adds to the elements at
// the rim of its footprint, rounded as the kernels round it.
double FaintestWeight(kit::Footprint footprint, uint32_t maxRadius, int32_t exponent);

// The largest finite magnitude of a red, green or blue channel, at least 1 so
// that the weight channel, always 1, is covered too.
double BrightestChannel(const RgbaImage& image);

}  // namespace lumisk_tool
