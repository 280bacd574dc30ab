#include "scale_exponent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumisk_tool {
namespace {

constexpr double kInt32Max = 2147483647.0;

// Rounding to nearest adds at most one half before the 32-bit conversion.
double RoundedUp(double value) {
  return std::floor(value + 0.5);
}

// Most a tent pixel at offset (a, b) from an element adds to it, over the
// radii whose footprint reaches that far.
double MostTentAddsAt(uint32_t a, uint32_t b, uint32_t maxRadius, double scaled) {
  double most = 0.0;
  for (uint32_t c = std::max(a, b); c <= maxRadius; ++c) {
    const double R = c + 1.0;
    most = std::max(most, RoundedUp(scaled / (R * R * R * R)) * (R - a) * (R - b));
  }
  return most;
}

// A box adds the same value everywhere, largest for the smallest radius that reaches.
double MostBoxAddsAt(uint32_t a, uint32_t b, double scaled) {
  return RoundedUp(scaled / (2.0 * std::max(a, b) + 1.0));
}

}  // namespace

double WorstCaseSum(Variant variant, uint32_t maxRadius, double brightest, int32_t exponent) {
  const double scaled = brightest * std::ldexp(1.0, exponent);
  double sum = 0.0;
  // The sum is symmetric in the four quadrants: offsets a, b > 0 stand for two signs each.
  for (uint32_t a = 0; a <= maxRadius; ++a)
    for (uint32_t b = 0; b <= maxRadius; ++b) {
      const double positions = (a ? 2.0 : 1.0) * (b ? 2.0 : 1.0);
      const double most = variant == Variant::kBox ? MostBoxAddsAt(a, b, scaled)
                                                   : MostTentAddsAt(a, b, maxRadius, scaled);
      sum += positions * most;
    }
  return sum;
}

double FaintestWeight(Variant variant, uint32_t maxRadius, int32_t exponent) {
  // In single precision, like the kernels: f = 2^e / R⁴ or 2^e / (2c + 1).
  const float scale = std::ldexp(1.0f, exponent);
  const float R = static_cast<float>(maxRadius + 1);
  const float f = variant == Variant::kBox ? scale / static_cast<float>(2 * maxRadius + 1)
                                           : scale / (R * R * R * R);
  return std::nearbyint(f);
}

ScaleChoice ChooseScaleExponent(Variant variant, uint32_t maxRadius, double brightest) {
  ScaleChoice choice;
  for (int32_t e = 31; e >= 0; --e) {
    choice.exponent = e;
    choice.worstCaseSum = WorstCaseSum(variant, maxRadius, brightest, e);
    // The kernels divide in single precision; a relative margin covers its rounding.
    if (choice.worstCaseSum * (1.0 + 1e-6) <= kInt32Max) break;
  }
  choice.faintestWeight = FaintestWeight(variant, maxRadius, choice.exponent);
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
