#include "scale_exponent.h"

#include <algorithm>
#include <cmath>

namespace lumisk_tool {
namespace {

// The kernels form each value in single precision; a relative margin covers
// its rounding.
constexpr double kRoundingMargin = 1.0 + 1e-6;

// At 64 bits the kernels hold a pixel's value in a float and saturate it at
// 2^61 - 2^37 (kernels/spread.hlsli), so that four times it still fits a
// 64-bit delta. At 32 bits a value saturates at 2^31 - 1.
constexpr double kLargestValue64 = 2305842871774740480.0;

const ORBIQ::Footprint& LibraryFootprint(kit::Footprint footprint) {
  return *ORBIQ::FootprintFor(footprint);
}

}  // namespace

double WorstCaseSum(const SumBounds& bounds, int32_t exponent) {
  return ORBIQ::WorstCaseSum(LibraryFootprint(bounds.footprint), bounds.radii, bounds.brightest,
                             exponent, bounds.fields, bounds.maxRadius);
}

double LargestValue(const SumBounds& bounds, int32_t exponent) {
  const ORBIQ::Footprint& footprint = LibraryFootprint(bounds.footprint);
  const double scaled = bounds.brightest * std::ldexp(1.0, exponent);
  double largest = 0.0;
  // A footprint of radius c adds its pixel's value, times a weight of 1, at
  // its rim, (c, c) from the pixel: the tent's t(c)² and the box's flat 1.
  for (uint32_t c = 0; c < bounds.radii.size(); ++c) {
    if (!bounds.radii[c]) continue;
    ORBIQ::Radii only;
    only.set(c);
    largest = std::max(largest, footprint.mostAddedAt(c, c, only, scaled));
  }
  return largest;
}

double LargestUnsaturatedValue(ORBIQ::LUMISK_PRECISION precision) {
  return precision == ORBIQ::LUMISK_PRECISION_64 ? kLargestValue64 : ORBIQ::LargestSum(precision);
}

bool CannotOverflow(const SumBounds& bounds, int32_t exponent) {
  return WorstCaseSum(bounds, exponent) * kRoundingMargin <= ORBIQ::LargestSum(bounds.precision) &&
         LargestValue(bounds, exponent) * kRoundingMargin <=
             LargestUnsaturatedValue(bounds.precision);
}

double HeadroomBits(const SumBounds& bounds, int32_t exponent) {
  // Sums are whole numbers: a bound below 1 leaves every bit spare.
  return std::log2(ORBIQ::LargestSum(bounds.precision) /
                   std::max(WorstCaseSum(bounds, exponent), 1.0));
}

ScaleChoice ChooseScaleExponent(const SumBounds& bounds) {
  for (int32_t e = ORBIQ::LargestScaleExponent(bounds.precision); e >= 0; --e)
    if (CannotOverflow(bounds, e)) return {e, true};
  return {0, false};
}

double FaintestWeight(kit::Footprint footprint, uint32_t maxRadius, int32_t exponent) {
  return LibraryFootprint(footprint).rimWeight(maxRadius, exponent);
}

double BrightestChannel(const RgbaImage& image) {
  double brightest = 1.0;
  for (const Rgba& p : image.pixels)
    for (int channel = 0; channel < 3; ++channel)
      if (std::isfinite(p[channel])) brightest = std::max(brightest, double{std::fabs(p[channel])});
  return brightest;
}

}  // namespace lumisk_tool
