// The tent's bounds, shared with the block footprint, which spreads tents.
#pragma once

#include <stdint.h>

#include "footprint.h"

namespace ORBIQ {

double MostTentAddsAt(uint32_t a, uint32_t b, const Radii& radii, double scaled);
double TentRimWeight(uint32_t maxRadius, int32_t scaleExponent);

}  // namespace ORBIQ
