// The tent (Bartlett) footprint: V (c + 1 - |i|) (c + 1 - |j|) at offset
// (i, j), |i|, |j| <= c, with V = colour x 2^e / (c + 1)^4, so that every pixel
// carries the same total weight whatever its radius. Nine second-difference
// deltas per pixel; two running sums down the columns, stored transposed, and
// two along the rows grow them into the tent. The block footprint spreads
// tents too and shares the integrations and bounds.
#pragma once

#include <stdint.h>

#include "footprint.h"

namespace ORBIQ {

// Two running sums down the columns, then two along the rows.
inline constexpr Integration kTentIntegration = {1, {kDown}, 2, 2};

// The CPU engine's tent spread of the pixels of a rectangle.
template <typename Cell>
void SpreadTentPixels(cpu::Image image, const cpu::Units& units, cpu::Sink<Cell> sink);

double MostTentAddsAt(uint32_t a, uint32_t b, const Radii& radii, double scaled);
double LargestTentValue(const Radii& radii, double scaled);
double TentRimWeight(uint32_t maxRadius, int32_t scaleExponent);

inline constexpr Footprint kTentFootprint = {
    .id = LUMISK_FOOTPRINT_TENT,
    .name = "tent",
    .description = "a tent (Bartlett) at full resolution",
    .spreadCoverage = Coverage::kPixels,
    .setup = kNoKernel,
    .spread = kSpreadTentCS,
    .layeredSpread = kSpreadTentLayeredCS,
    .occludedSpread = kSpreadTentOccludedCS,
    .integration = kTentIntegration,
    .blendsRadii = false,
    .takesBlades = false,
    .reachPastRadius = 0,
    .mostAddedAt = SymmetricMostAddedAt<MostTentAddsAt>,
    .largestValue = AnyShapeLargestValue<LargestTentValue>,
    .rimWeight = AnyShapeRimWeight<TentRimWeight>,
    .cpu = LUMISK_CPU_SPREADS(SpreadTentPixels),
    .cutExtent = nullptr,
};

}  // namespace ORBIQ
