/*
 * Indexes the footprint list by enumeration value; unsigned, so negatives also give null.
 */
#include "footprint_list.h"

#include <iterator>

namespace ORBIQ {

const Footprint* FootprintFor(LUMISK_FOOTPRINT footprint) {
  const auto index = static_cast<uint32_t>(footprint);
  return index < std::size(kFootprints) ? kFootprints[index] : nullptr;
}

}  // namespace ORBIQ
