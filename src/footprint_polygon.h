// The polygon footprint: V at every pixel of a regular polygon of the
// options' blades and rotation, its vertices on the circle of radius n + 1/2,
// with V = colour x 2^e / (its pixel count) (kernels/polygon.h). A fractional
// radius n + t spreads 1 - t of the weight over the polygon of n and t over
// that of n + 1 (kernels/SpreadPolygonCS.hlsl). Two deltas an edge, on a line
// of the plane of the edge's slope; one pass of running sums along each
// plane's lines, and one along the rows of their sum. A pass before the
// spread makes every row's polygons for every radius (PolygonRunsCS).
#pragma once

#include <stdint.h>

#include "footprint.h"

namespace ORBIQ {

// The CPU engine's polygon spread of the pixels of a rectangle.
template <typename Cell>
void SpreadPolygonPixels(cpu::Image image, const cpu::Units& units, cpu::Sink<Cell> sink);

// The bounds for every row of the frame's polygon.
double MostPolygonAddsAt(int dx, int dy, const Radii& radii, double scaled,
                         const PolygonShape& polygon);
double LargestPolygonValue(const Radii& radii, double scaled, const PolygonShape& polygon);
double PolygonRimWeight(uint32_t maxRadius, int32_t scaleExponent, const PolygonShape& polygon);

// The extent a cut of a pixel of that radius clamps: rows and columns of a
// polygon of radius n + 1/2 lie within n + 1 of its pixel.
int PolygonCutExtent(float radius);

inline constexpr Footprint kPolygonFootprint = {
    .id = LUMISK_FOOTPRINT_POLYGON,
    .name = "polygon",
    .description =
        "flat over a regular polygon of 3 to 9 blades at a rotation, a bladed lens's bokeh, "
        "with fractional radii blended",
    .spreadCoverage = Coverage::kPixels,
    .setup = kPolygonRunsCS,
    .spread = kSpreadPolygonCS,
    .layeredSpread = kSpreadPolygonLayeredCS,
    .occludedSpread = kSpreadPolygonOccludedCS,
    // The planes of the frame's polygon, stacked in A: each summed along its
    // lines, then one sum along the rows of them all.
    .integration = {1, {}, 1, 1, true},
    .blendsRadii = true,
    .takesBlades = true,
    .reachPastRadius = 1,
    .mostAddedAt = MostPolygonAddsAt,
    .largestValue = LargestPolygonValue,
    .rimWeight = PolygonRimWeight,
    .cpu = LUMISK_CPU_SPREADS(SpreadPolygonPixels),
    .cutExtent = PolygonCutExtent,
};

}  // namespace ORBIQ
