/*
 * Scans a coc image's values, stopping at the first negative one for IsSigned and counting through
 * them all for NearFieldShare.
 */
#include "coc_sign.h"

#include <algorithm>

#include "constants.h"

namespace lumisk_tool {

bool IsSigned(const ScalarImage& coc) {
  return std::any_of(coc.values.begin(), coc.values.end(),
                     [](float value) { return value < 0.0f; });
}

double NearFieldShare(const ScalarImage& coc) {
  // Without this, an empty image would give 0.0 / 0.0, a NaN.
  if (coc.values.empty()) return 0.0;
  const auto near = std::count_if(coc.values.begin(), coc.values.end(),
                                  [](float value) { return ORBIQ::IsNearCoc(value); });
  return double(near) / double(coc.values.size());
}

}  // namespace lumisk_tool
