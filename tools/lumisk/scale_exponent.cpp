#include "scale_exponent.h"

#include <algorithm>
#include <cmath>

#include "footprint.h"

namespace lumisk_tool {
namespace {

constexpr double kInt32Max = 2147483647.0;

const ORBIQ::Footprint& LibraryFootprint(kit::Footprint footprint) {
  return *ORBIQ::FootprintFor(footprint);
}

}  // namespace

double WorstCaseSum(kit::Footprint footprint, uint32_t maxRadius, double brightest,
                    int32_t exponent) {
  return ORBIQ::WorstCaseSum(LibraryFootprint(footprint), ORBIQ::RadiiUpTo(maxRadius), brightest,
                             exponent);
}

double FaintestWeight(kit::Footprint footprint, uint32_t maxRadius, int32_t exponent) {
  return LibraryFootprint(footprint).rimWeight(maxRadius, exponent);
}

ScaleChoice ChooseScaleExponent(kit::Footprint footprint, uint32_t maxRadius, double brightest) {
  ScaleChoice choice;
  for (int32_t e = 31; e >= 0; --e) {
    choice.exponent = e;
    choice.worstCaseSum = WorstCaseSum(footprint, maxRadius, brightest, e);
    // The kernels divide in single precision; a relative margin covers its rounding.
    if (choice.worstCaseSum * (1.0 + 1e-6) <= kInt32Max) break;
  }
  choice.faintestWeight = FaintestWeight(footprint, maxRadius, choice.exponent);
  return choice;
}

double BrightestChannel(const RgbaImage& image) {
  double brightest = 1.0;
  for (const Rgba& p : image.pixels)
    for (int channel = 0; channel < 3; ++channel)
      if (std::isfinite(p[channel])) brightest = std::max(brightest, double{std::fabs(p[channel])});
  return brightest;
}

}  // namespace lumisk_tool
