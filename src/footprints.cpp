// The footprint list: every footprint the library offers, each defined in a
// file of its own.
#include <string.h>

#include "footprint.h"

namespace ORBIQ {
namespace {

constexpr const Footprint* kFootprints[] = {&kTentFootprint, &kBoxFootprint, &kBlockFootprint};

}  // namespace

std::span<const Footprint* const> Footprints() {
  return kFootprints;
}

const Footprint* FootprintNamed(const char* name) {
  for (const Footprint* footprint : kFootprints)
    if (strcmp(footprint->name, name) == 0) return footprint;
  return nullptr;
}

}  // namespace ORBIQ
