// The tent's integrations and bounds, shared with the block footprint, which
// spreads tents.
#pragma once

#include <stdint.h>

#include "footprint.h"

namespace ORBIQ {

// Down the columns of A into B, stored transposed; then down B's columns, the
// image's rows, back into A.
inline constexpr Pass kTentColumns = {{kIntegrateTwiceCS, kIntegrateTwice64CS},
                                      Coverage::kGridLines,
                                      Orientation::kNormal,
                                      Uavs({kGridA, kGridB}),
                                      kGridB};
inline constexpr Pass kTentRows = {{kIntegrateTwiceCS, kIntegrateTwice64CS},
                                   Coverage::kGridLines,
                                   Orientation::kTransposed,
                                   Uavs({kGridB, kGridA}),
                                   kGridA};

double MostTentAddsAt(uint32_t a, uint32_t b, const Radii& radii, double scaled);
double TentRimWeight(uint32_t maxRadius, int32_t scaleExponent);

}  // namespace ORBIQ
