// The footprint list: every footprint the library offers, each defined in a
// header of its own, in the order of LUMISK_FOOTPRINT. A new footprint is one
// entry here.
#pragma once

#include "footprint.h"
#include "footprint_block.h"
#include "footprint_box.h"
#include "footprint_octagon.h"
#include "footprint_polygon.h"
#include "footprint_tent.h"

namespace ORBIQ {

inline constexpr const Footprint* kFootprints[] = {
    &kTentFootprint,     // LUMISK_FOOTPRINT_TENT
    &kBoxFootprint,      // LUMISK_FOOTPRINT_BOX
    &kBlockFootprint,    // LUMISK_FOOTPRINT_BLOCK
    &kOctagonFootprint,  // LUMISK_FOOTPRINT_OCTAGON
    &kPolygonFootprint,  // LUMISK_FOOTPRINT_POLYGON
};

// FootprintFor indexes the list by the enumeration.
constexpr bool InEnumerationOrder() {
  for (size_t i = 0; i < std::size(kFootprints); ++i)
    if (static_cast<size_t>(kFootprints[i]->id) != i) return false;
  return true;
}
static_assert(InEnumerationOrder(), "the footprint list follows LUMISK_FOOTPRINT");

constexpr bool AllRunnable() {
  for (const Footprint* footprint : kFootprints)
    if (!Runnable(*footprint)) return false;
  return true;
}
static_assert(AllRunnable(),
              "every footprint's integration, spread and cut as the kernels and "
              "the CPU engine run them (Runnable)");

}  // namespace ORBIQ
