// The footprint list: every footprint the library offers, each defined in a
// file of its own, in the order of LUMISK_FOOTPRINT.
#include <iterator>

#include "footprint.h"

namespace ORBIQ {
namespace {

constexpr const Footprint* kFootprints[] = {
    &kTentFootprint,     // LUMISK_FOOTPRINT_TENT
    &kBoxFootprint,      // LUMISK_FOOTPRINT_BOX
    &kBlockFootprint,    // LUMISK_FOOTPRINT_BLOCK
    &kOctagonFootprint,  // LUMISK_FOOTPRINT_OCTAGON
};

}  // namespace

const Footprint* FootprintFor(LUMISK_FOOTPRINT footprint) {
  const auto index = static_cast<uint32_t>(footprint);
  return index < std::size(kFootprints) ? kFootprints[index] : nullptr;
}

}  // namespace ORBIQ
