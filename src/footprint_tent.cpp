// The tent (Bartlett) footprint: V (c + 1 - |i|) (c + 1 - |j|) at offset
// (i, j), |i|, |j| <= c, with V = colour x 2^e / (c + 1)^4, so that every pixel
// carries the same total weight whatever its radius. Nine second-difference
// deltas per pixel; two running sums down the columns, stored transposed, and
// two along the rows grow them into the tent.
#include "footprint_tent.h"

#include <algorithm>

#include "footprint.h"

namespace ORBIQ {
namespace {

constexpr Pass kPasses[] = {
    {{kSpreadTentCS, kSpreadTent64CS},
     Coverage::kPixels,
     Orientation::kNormal,
     Uavs({kGridA}),
     kGridA},
    kTentColumns,
    kTentRows,
};
constexpr int kCleared[] = {kGridA};

}  // namespace

double MostTentAddsAt(uint32_t a, uint32_t b, const Radii& radii, double scaled) {
  double most = 0.0;
  for (uint32_t c = std::max(a, b); c < radii.size(); ++c) {
    if (!radii[c]) continue;
    const double R = c + 1.0;
    most = std::max(most, RoundedUp(scaled / (R * R * R * R)) * (R - a) * (R - b));
  }
  return most;
}

double TentRimWeight(uint32_t maxRadius, int32_t scaleExponent) {
  // In single precision, like the kernels: f = 2^e / R^4.
  const float R = static_cast<float>(maxRadius + 1);
  return std::nearbyint(std::ldexp(1.0f, scaleExponent) / (R * R * R * R));
}

const Footprint kTentFootprint = {"tent",         kPasses,
                                  kCleared,       {kSpreadTentLayeredCS, kSpreadTentLayered64CS},
                                  MostTentAddsAt, TentRimWeight};

}  // namespace ORBIQ
