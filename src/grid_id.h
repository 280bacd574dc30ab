// The accumulation grids a resize can create, each a structured buffer with
// its view; footprints name A, B and C in their passes. A frame in near and far
// fields runs the footprint's passes on A to C for the far field and on the
// near grids for the near one, and a box's on the fill grids.
#pragma once

#include <bitset>

namespace ORBIQ {

enum GridId {
  kGridA,
  kGridB,
  kGridC,
  kNearGridA,
  kNearGridB,
  kNearGridC,
  kFillGridA,
  kFillGridB,
  kGridCount
};

// The grids a resize creates, by GridId.
using GridSet = std::bitset<kGridCount>;

}  // namespace ORBIQ
