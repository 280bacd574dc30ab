// The tent footprint spread from 2 x 2 blocks: a block whose four pixels all
// have |coc| above 2 is spread once, as one pixel with their mean colour and
// largest radius, any other block pixel by pixel. One thread per block; the
// integrations and bounds are the tent's (a merged block's mean is no
// brighter than its pixels).
#pragma once

#include "footprint.h"
#include "footprint_tent.h"

namespace ORBIQ {

// The CPU engine's spread of the 2 x 2 blocks of a rectangle, each by its
// top-left pixel, whose corners are even.
template <typename Cell>
void SpreadBlocks(cpu::Image image, const cpu::Units& units, cpu::Sink<Cell> sink);

inline constexpr Footprint kBlockFootprint = {
    .id = LUMISK_FOOTPRINT_BLOCK,
    .name = "block",
    .description =
        "the tent, with 2 x 2 blocks whose four pixels all have a circle of confusion above 2 "
        "spread as one",
    .spreadCoverage = Coverage::kBlocks,
    .setup = kNoKernel,
    .spread = kSpreadTentBlockCS,
    .layeredSpread = kSpreadTentBlockLayeredCS,
    .occludedSpread = kSpreadTentBlockOccludedCS,
    .integration = kTentIntegration,
    .blendsRadii = false,
    .takesBlades = false,
    .reachPastRadius = 0,
    .mostAddedAt = SymmetricMostAddedAt<MostTentAddsAt>,
    .largestValue = AnyShapeLargestValue<LargestTentValue>,
    .rimWeight = AnyShapeRimWeight<TentRimWeight>,
    .cpu = LUMISK_CPU_SPREADS(SpreadBlocks),
    .cutExtent = nullptr,
};

}  // namespace ORBIQ
