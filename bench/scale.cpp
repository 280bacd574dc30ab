/*
 * Picks the fixed-point scale exponent for a frame: a constant at 32 bits, otherwise the library's
 * own choice for the footprint and for radii up to the maximum, remembered per pair.
 */
#include "scale.h"

#include <map>
#include <utility>

#include "sum_bounds.h"

namespace bench {
namespace {

constexpr int32_t kExponent32 = 28;

int32_t LargestSafeExponent(ORBIQ::LUMISK_FOOTPRINT footprint, uint32_t maxRadius) {
  ORBIQ::SumBounds bounds;
  bounds.footprint = footprint;
  bounds.precision = ORBIQ::LUMISK_PRECISION_64;
  bounds.radii = ORBIQ::RadiiUpTo(maxRadius);
  bounds.maxRadius = maxRadius;
  return ORBIQ::ChooseScaleExponent(bounds).exponent;
}

}  // namespace

int32_t ScaleExponentFor(const ORBIQ::LUMISK_OPTIONS& options, uint32_t maxRadius) {
  if (options.precision != ORBIQ::LUMISK_PRECISION_64) return kExponent32;
  // Worked out once: every frame asks for it, between its submissions.
  static std::map<std::pair<ORBIQ::LUMISK_FOOTPRINT, uint32_t>, int32_t> chosen;
  // Precision is left out of the key because only 64-bit requests get this far.
  const auto key = std::make_pair(options.footprint, maxRadius);
  if (auto found = chosen.find(key); found != chosen.end()) return found->second;
  return chosen[key] = LargestSafeExponent(options.footprint, maxRadius);
}

}  // namespace bench
