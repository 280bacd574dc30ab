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

// Down the columns of A into B, stored transposed; then down B's columns, the
// image's rows, back into A.
inline constexpr Pass kTentColumns = {kIntegrateTwiceCS,
                                      Coverage::kGridLines,
                                      Orientation::kNormal,
                                      Uavs({kGridA, kGridB}),
                                      kGridB};
inline constexpr Pass kTentRows = {kIntegrateTwiceCS,
                                   Coverage::kGridLines,
                                   Orientation::kTransposed,
                                   Uavs({kGridB, kGridA}),
                                   kGridA};
inline constexpr int kTentCleared[] = {kGridA};

// The CPU engine's tent spread of the pixels of a rectangle, and its integration.
template <typename Cell>
void SpreadTentPixels(cpu::Image image, const cpu::Units& units, cpu::Sink<Cell> sink);
inline constexpr CpuIntegration kTentIntegration = {1, {CpuLine::kDown}, 2, 2};

double MostTentAddsAt(uint32_t a, uint32_t b, const Radii& radii, double scaled);
double LargestTentValue(const Radii& radii, double scaled);
double TentRimWeight(uint32_t maxRadius, int32_t scaleExponent);

inline constexpr Pass kTentPasses[] = {
    {kSpreadTentCS,
     Coverage::kPixels,
     Orientation::kNormal,
     Uavs({kGridA}),
     kGridA},
    kTentColumns,
    kTentRows,
};

inline constexpr Footprint kTentFootprint = {
    .id = LUMISK_FOOTPRINT_TENT,
    .name = "tent",
    .passes = kTentPasses,
    .cleared = kTentCleared,
    .layeredSpread = kSpreadTentLayeredCS,
    .occludedSpread = kSpreadTentOccludedCS,
    .mostAddedAt = MostTentAddsAt,
    .largestValue = LargestTentValue,
    .rimWeight = TentRimWeight,
    .cpu = {kTentIntegration, LUMISK_CPU_SPREADS(SpreadTentPixels)},
    .cutExtent = nullptr,
};

}  // namespace ORBIQ
