// The octagon footprint: V at every offset inside a convex octagon with edges
// along the axes and the diagonals, vertices (+-a, +-b) and (+-b, +-a), with
// V = colour x 2^e / (its pixel count), so that every pixel carries the same
// total weight whatever its radius. A fractional radius n + t spreads 1 - t
// of the weight over the octagon of n and t over that of n + 1
// (kernels/SpreadOctagonCS.hlsl). Twelve first-difference deltas per octagon,
// in one grid per edge direction; one pass of running sums along each grid's
// edges, and one along the rows of their sum.
#pragma once

#include <stdint.h>

#include "footprint.h"

namespace ORBIQ {

// Vertices at (+-a, +-b) and (+-b, +-a), a <= b <= n: the regular octagon
// inscribed in the circle of radius n + 0.5, its vertices at 22.5 degrees from
// the axes rounded in to whole pixels. Of the rules tried against
// anti-aliased discs of radius n, this one came closest. Offset (x, y) is
// inside when |x| <= b, |y| <= b and |x| + |y| <= a + b.
struct OctagonExtent {
  uint32_t a;
  uint32_t b;
};

OctagonExtent OctagonFor(uint32_t n);

// The pixels inside it: the square of side 2b + 1 less its four corners of
// (b - a)(b - a + 1) / 2 pixels each.
uint32_t OctagonPixels(uint32_t n);

// The CPU engine's octagon spread of the pixels of a rectangle.
template <typename Cell>
void SpreadOctagonPixels(cpu::Image image, const cpu::Units& units, cpu::Sink<Cell> sink);

double MostOctagonAddsAt(uint32_t x, uint32_t y, const Radii& radii, double scaled);
double LargestOctagonValue(const Radii& radii, double scaled);
double OctagonRimWeight(uint32_t maxRadius, int32_t scaleExponent);

// The half-width a cut of a pixel of that radius clamps.
int OctagonCutExtent(float radius);

inline constexpr Footprint kOctagonFootprint = {
    .id = LUMISK_FOOTPRINT_OCTAGON,
    .name = "octagon",
    .description =
        "flat over an octagon, the nearest to a lens's round bokeh, with fractional radii "
        "blended",
    .spreadCoverage = Coverage::kPixels,
    .setup = kNoKernel,
    .spread = kSpreadOctagonCS,
    .layeredSpread = kSpreadOctagonLayeredCS,
    .occludedSpread = kSpreadOctagonOccludedCS,
    // Upright edges down the columns of A, the others along the diagonals of
    // B and C, then one sum along the rows of all three.
    .integration = {3, {kDown, kDownRight, kDownLeft}, 1, 1},
    .blendsRadii = true,
    .takesBlades = false,
    .reachPastRadius = 0,
    .mostAddedAt = SymmetricMostAddedAt<MostOctagonAddsAt>,
    .largestValue = AnyShapeLargestValue<LargestOctagonValue>,
    .rimWeight = AnyShapeRimWeight<OctagonRimWeight>,
    .cpu = LUMISK_CPU_SPREADS(SpreadOctagonPixels),
    .cutExtent = OctagonCutExtent,
};

}  // namespace ORBIQ
