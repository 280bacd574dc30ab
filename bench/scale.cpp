#include "scale.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "footprint.h"
#include "precision.h"

namespace bench {
namespace {

constexpr int32_t kExponent32 = 28;

// The kernels form each value in single precision: a relative margin covers
// its rounding, as the tool allows.
constexpr double kRoundingMargin = 1.0 + 1e-6;
// The magnitude at which the 64-bit kernels saturate a spread value.
constexpr double kLargestValue64 = 2305842871774740480.0;  // 2^61 - 2^37

// The largest value one pixel of channels at most 1 is spread with: at its
// footprint's rim, (c, c) from it, where the weight is 1.
double LargestValue(const ORBIQ::Footprint& footprint, const ORBIQ::Radii& radii,
                    int32_t exponent) {
  double largest = 0.0;
  for (uint32_t c = 0; c < radii.size(); ++c) {
    if (!radii[c]) continue;
    ORBIQ::Radii only;
    only.set(c);
    largest = std::max(largest, footprint.mostAddedAt(c, c, only, std::ldexp(1.0, exponent)));
  }
  return largest;
}

int32_t LargestSafeExponent(ORBIQ::LUMISK_FOOTPRINT footprintName, uint32_t maxRadius) {
  const ORBIQ::Footprint& footprint = *ORBIQ::FootprintFor(footprintName);
  const ORBIQ::Radii radii = ORBIQ::RadiiUpTo(maxRadius);
  for (int32_t e = ORBIQ::LargestScaleExponent(ORBIQ::LUMISK_PRECISION_64); e > 0; --e)
    if (ORBIQ::WorstCaseSum(footprint, radii, 1.0, e) * kRoundingMargin <=
            ORBIQ::LargestSum(ORBIQ::LUMISK_PRECISION_64) &&
        LargestValue(footprint, radii, e) * kRoundingMargin <= kLargestValue64)
      return e;
  return 0;
}

}  // namespace

int32_t ScaleExponentFor(const ORBIQ::LUMISK_OPTIONS& options, uint32_t maxRadius) {
  if (options.precision != ORBIQ::LUMISK_PRECISION_64) return kExponent32;
  // Worked out once: every frame asks for it, between its submissions.
  static std::map<std::pair<ORBIQ::LUMISK_FOOTPRINT, uint32_t>, int32_t> chosen;
  const auto key = std::make_pair(options.footprint, maxRadius);
  if (auto found = chosen.find(key); found != chosen.end()) return found->second;
  return chosen[key] = LargestSafeExponent(options.footprint, maxRadius);
}

}  // namespace bench
