// The octagon footprint: V at every offset inside a convex octagon with edges
// along the axes and the diagonals, vertices (+-a, +-b) and (+-b, +-a), with
// V = colour x 2^e / (its pixel count), so that every pixel carries the same
// total weight whatever its radius. A fractional radius n + t spreads 1 - t
// of the weight over the octagon of n and t over that of n + 1
// (kernels/SpreadOctagonCS.hlsl). Twelve first-difference deltas per octagon,
// in one grid per edge direction; one pass of running sums along each grid's
// edges, and one along the rows of their sum.
#include "footprint_octagon.h"

#include <cmath>

#include "footprint.h"

namespace ORBIQ {
namespace {

constexpr Pass kPasses[] = {
    {{kSpreadOctagonCS, kSpreadOctagon64CS},
     Coverage::kPixels,
     Orientation::kNormal,
     Uavs({kGridA, kGridB, kGridC}),
     kGridA},
    // Upright edges down the columns of A, the others along the diagonals of B and C.
    {{kIntegrateEdgesCS, kIntegrateEdges64CS},
     Coverage::kGridLines,
     Orientation::kNormal,
     Uavs({kGridA, kGridB, kGridC}),
     kGridA},
    {{kIntegrateAcrossCS, kIntegrateAcross64CS},
     Coverage::kGridRows,
     Orientation::kNormal,
     Uavs({kGridA, kGridB, kGridC}),
     kGridA},
};
constexpr int kCleared[] = {kGridA, kGridB, kGridC};

bool Inside(const OctagonExtent& octagon, uint32_t x, uint32_t y) {
  return x <= octagon.b && y <= octagon.b && x + y <= octagon.a + octagon.b;
}

// A pixel's two octagons add at most (1 - t) V(n) + t V(n + 1), each rounded
// up by half a unit, and V shrinks as n grows: V of the smallest radius that
// covers the offset, plus one, bounds them.
double MostAddedAt(uint32_t x, uint32_t y, const Radii& radii, double scaled) {
  for (uint32_t n = 0; n < radii.size(); ++n)
    if (radii[n] && Inside(OctagonFor(n), x, y))
      return RoundedUp(scaled / static_cast<double>(OctagonPixels(n))) + 1.0;
  return 0.0;
}

double RimWeight(uint32_t maxRadius, int32_t scaleExponent) {
  // In single precision, like the kernels: f = 2^e / pixels.
  return std::nearbyint(std::ldexp(1.0f, scaleExponent) /
                        static_cast<float>(OctagonPixels(maxRadius)));
}

}  // namespace

OctagonExtent OctagonFor(uint32_t n) {
  // In single precision and truncated, as the kernel computes it.
  const float r = static_cast<float>(n) + 0.5f;
  return {static_cast<uint32_t>(r * 0.38268343f), static_cast<uint32_t>(r * 0.92387953f)};
}

uint32_t OctagonPixels(uint32_t n) {
  const OctagonExtent octagon = OctagonFor(n);
  const uint32_t side = 2 * octagon.b + 1, cut = octagon.b - octagon.a;
  return side * side - 2 * cut * (cut + 1);
}

const Footprint kOctagonFootprint = {
    "octagon",   kPasses,  kCleared, {kSpreadOctagonLayeredCS, kSpreadOctagonLayered64CS},
    MostAddedAt, RimWeight};

}  // namespace ORBIQ
