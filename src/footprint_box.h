// The box footprint: V at every offset (i, j), |i|, |j| <= c, with
// V = colour x 2^e / (2c + 1), the side of the box, so that a pixel's total
// weight grows with its side. Four first-difference deltas per pixel; one
// running sum down the columns, stored transposed, and one along the rows.
// Near and far fields fill the far field behind near pixels with its passes.
#pragma once

#include <stdint.h>

#include "footprint.h"

namespace ORBIQ {

// The CPU engine's box spread of the pixels of a rectangle.
template <typename Cell>
void SpreadBoxPixels(cpu::Image image, const cpu::Units& units, cpu::Sink<Cell> sink);

double MostBoxAddsAt(uint32_t a, uint32_t b, const Radii& radii, double scaled);
double LargestBoxValue(const Radii& radii, double scaled);
double BoxRimWeight(uint32_t maxRadius, int32_t scaleExponent);

// The half-width a cut of a pixel of that radius clamps.
int BoxCutExtent(float radius);

inline constexpr Footprint kBoxFootprint = {
    .id = LUMISK_FOOTPRINT_BOX,
    .name = "box",
    .description = "a flat square",
    .spreadCoverage = Coverage::kPixels,
    .setup = kNoKernel,
    .spread = kSpreadBoxCS,
    .layeredSpread = kSpreadBoxLayeredCS,
    .occludedSpread = kSpreadBoxOccludedCS,
    // One running sum down the columns, then one along the rows.
    .integration = {1, {kDown}, 1, 1},
    .blendsRadii = false,
    .takesBlades = false,
    .reachPastRadius = 0,
    .mostAddedAt = SymmetricMostAddedAt<MostBoxAddsAt>,
    .largestValue = AnyShapeLargestValue<LargestBoxValue>,
    .rimWeight = AnyShapeRimWeight<BoxRimWeight>,
    .cpu = LUMISK_CPU_SPREADS(SpreadBoxPixels),
    .cutExtent = BoxCutExtent,
};

}  // namespace ORBIQ
