#include "footprint.h"

#include <algorithm>

namespace ORBIQ {

Radii RadiiUpTo(uint32_t maxRadius) {
  Radii radii;
  for (uint32_t c = 0; c <= maxRadius && c < radii.size(); ++c) radii.set(c);
  return radii;
}

double WorstCaseSum(const Footprint& footprint, const Radii& radii, double brightest,
                    int32_t scaleExponent) {
  uint32_t largest = 0;
  for (uint32_t c = 0; c < radii.size(); ++c)
    if (radii[c]) largest = c;
  const double scaled = brightest * std::ldexp(1.0, scaleExponent);
  double sum = 0.0;
  // Footprints are symmetric in the four quadrants: offsets a, b > 0 stand for two signs each.
  for (uint32_t a = 0; a <= largest; ++a)
    for (uint32_t b = 0; b <= largest; ++b) {
      const double positions = (a ? 2.0 : 1.0) * (b ? 2.0 : 1.0);
      sum += positions * footprint.mostAddedAt(a, b, radii, scaled);
    }
  return sum;
}

double WorstCaseSum(const Footprint& footprint, const Radii& radii, double brightest,
                    int32_t scaleExponent, LUMISK_FIELDS fields, uint32_t maxRadius) {
  const double field = WorstCaseSum(footprint, radii, brightest, scaleExponent);
  if (fields != LUMISK_FIELDS_NEAR_AND_FAR) return field;
  // The fill: every pixel of a box of maxRadius adds at most its rounded value.
  const double cells = (2.0 * maxRadius + 1.0) * (2.0 * maxRadius + 1.0);
  const double fill = cells * RoundedUp(brightest * std::ldexp(1.0, scaleExponent) / cells);
  return std::max(field, fill);
}

}  // namespace ORBIQ
