// The box footprint: V at every offset (i, j), |i|, |j| <= c, with
// V = colour x 2^e / (2c + 1), the side of the box, so that a pixel's total
// weight grows with its side. Four first-difference deltas per pixel; one
// running sum down the columns, stored transposed, and one along the rows.
#include <algorithm>

#include "footprint.h"

namespace ORBIQ {
namespace {

constexpr Pass kPasses[] = {
    {{kSpreadBoxCS, kSpreadBox64CS},
     Coverage::kPixels,
     Orientation::kNormal,
     Uavs({kGridA}),
     kGridA},
    // Down the columns of A into B, stored transposed; then down B's columns,
    // the image's rows, back into A.
    {{kIntegrateOnceCS, kIntegrateOnce64CS},
     Coverage::kGridLines,
     Orientation::kNormal,
     Uavs({kGridA, kGridB}),
     kGridB},
    {{kIntegrateOnceCS, kIntegrateOnce64CS},
     Coverage::kGridLines,
     Orientation::kTransposed,
     Uavs({kGridB, kGridA}),
     kGridA},
};
constexpr int kCleared[] = {kGridA};

// A box adds the same value everywhere, largest for the smallest radius that reaches.
double MostAddedAt(uint32_t a, uint32_t b, const Radii& radii, double scaled) {
  for (uint32_t c = std::max(a, b); c < radii.size(); ++c)
    if (radii[c]) return RoundedUp(scaled / (2.0 * c + 1.0));
  return 0.0;
}

double RimWeight(uint32_t maxRadius, int32_t scaleExponent) {
  // In single precision, like the kernels: f = 2^e / (2c + 1).
  return std::nearbyint(std::ldexp(1.0f, scaleExponent) / static_cast<float>(2 * maxRadius + 1));
}

}  // namespace

const Footprint kBoxFootprint = {
    "box", kPasses, kCleared, {kSpreadBoxLayeredCS, kSpreadBoxLayered64CS}, MostAddedAt, RimWeight};

}  // namespace ORBIQ
