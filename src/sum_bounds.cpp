#include "sum_bounds.h"

#include <algorithm>
#include <cmath>

#include "precision.h"

namespace ORBIQ {
namespace {

// The kernels form each value in single precision; a relative margin covers
// its rounding.
constexpr double kRoundingMargin = 1.0 + 1e-6;

double Scaled(const SumBounds& bounds, int32_t scaleExponent) {
  return bounds.brightest * std::ldexp(1.0, scaleExponent);
}

double OneFieldSum(const Footprint& footprint, const SumBounds& bounds, int32_t scaleExponent) {
  uint32_t largest = 0;
  for (uint32_t c = 0; c < bounds.radii.size(); ++c)
    if (bounds.radii[c]) largest = c;
  const double scaled = Scaled(bounds, scaleExponent);
  double sum = 0.0;
  if (footprint.takesBlades) {
    // A polygon need not be symmetric, and reaches a row and a column beyond
    // its radius where snapping moves its edges out.
    const int reach = static_cast<int>(largest) + 2;
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx)
        sum += footprint.mostAddedAt(dx, dy, bounds.radii, scaled, bounds.polygon);
    return sum;
  }
  // The others are symmetric in the four quadrants: offsets a, b > 0 stand
  // for two signs each.
  for (uint32_t a = 0; a <= largest; ++a)
    for (uint32_t b = 0; b <= largest; ++b) {
      const double positions = (a ? 2.0 : 1.0) * (b ? 2.0 : 1.0);
      sum += positions * footprint.mostAddedAt(static_cast<int>(a), static_cast<int>(b),
                                               bounds.radii, scaled, bounds.polygon);
    }
  return sum;
}

double FillCells(const SumBounds& bounds) {
  return (2.0 * bounds.maxRadius + 1.0) * (2.0 * bounds.maxRadius + 1.0);
}

// The value of the fill: a unit weight over the box of maxRadius around a far pixel.
double FillValue(const SumBounds& bounds, int32_t scaleExponent) {
  return RoundedUp(Scaled(bounds, scaleExponent) / FillCells(bounds));
}

// Every pixel of the fill's box of maxRadius adds at most its rounded value.
double FillSum(const SumBounds& bounds, int32_t scaleExponent) {
  return FillCells(bounds) * FillValue(bounds, scaleExponent);
}

}  // namespace

double WorstCaseSum(const SumBounds& bounds, int32_t scaleExponent) {
  const double field = OneFieldSum(*FootprintFor(bounds.footprint), bounds, scaleExponent);
  if (bounds.fields != LUMISK_FIELDS_NEAR_AND_FAR) return field;
  return std::max(field, FillSum(bounds, scaleExponent));
}

double LargestValue(const SumBounds& bounds, int32_t scaleExponent) {
  const double field =
      FootprintFor(bounds.footprint)
          ->largestValue(bounds.radii, Scaled(bounds, scaleExponent), bounds.polygon);
  if (bounds.fields != LUMISK_FIELDS_NEAR_AND_FAR) return field;
  // The near field's boxes spread less than one field's; the fill, a box of
  // maxRadius, spreads more than footprints wider than it.
  return std::max(field, FillValue(bounds, scaleExponent));
}

bool CannotOverflow(const SumBounds& bounds, int32_t scaleExponent) {
  return WorstCaseSum(bounds, scaleExponent) * kRoundingMargin <= LargestSum(bounds.precision) &&
         LargestValue(bounds, scaleExponent) * kRoundingMargin <=
             LargestUnsaturatedValue(bounds.precision);
}

double HeadroomBits(const SumBounds& bounds, int32_t scaleExponent) {
  // Sums are whole numbers: a bound below 1 leaves every bit spare.
  return std::log2(LargestSum(bounds.precision) /
                   std::max(WorstCaseSum(bounds, scaleExponent), 1.0));
}

ScaleChoice ChooseScaleExponent(const SumBounds& bounds) {
  for (int32_t e = LargestScaleExponent(bounds.precision); e >= 0; --e)
    if (CannotOverflow(bounds, e)) return {e, true};
  return {0, false};
}

double FaintestWeight(const SumBounds& bounds, int32_t scaleExponent) {
  return FootprintFor(bounds.footprint)->rimWeight(bounds.maxRadius, scaleExponent, bounds.polygon);
}

}  // namespace ORBIQ
