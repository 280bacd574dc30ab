// The tent footprint spread from 2 x 2 blocks: a block whose four pixels all
// have |coc| above 2 is spread once, as one pixel with their mean colour and
// largest radius, any other block pixel by pixel. One thread per block; the
// integrations and bounds are the tent's.
#include "footprint.h"
#include "footprint_tent.h"

namespace ORBIQ {
namespace {

constexpr Pass kPasses[] = {
    {{kSpreadTentBlockCS, kSpreadTentBlock64CS},
     Coverage::kBlocks,
     Orientation::kNormal,
     Uavs({kGridA}),
     kGridA},
    // Down the columns of A into B, stored transposed; then down B's columns,
    // the image's rows, back into A.
    {{kIntegrateTwiceCS, kIntegrateTwice64CS},
     Coverage::kGridLines,
     Orientation::kNormal,
     Uavs({kGridA, kGridB}),
     kGridB},
    {{kIntegrateTwiceCS, kIntegrateTwice64CS},
     Coverage::kGridLines,
     Orientation::kTransposed,
     Uavs({kGridB, kGridA}),
     kGridA},
};
constexpr int kCleared[] = {kGridA};

}  // namespace

const Footprint kBlockFootprint = {
    "block",        kPasses,
    kCleared,       {kSpreadTentBlockLayeredCS, kSpreadTentBlockLayered64CS},
    MostTentAddsAt, TentRimWeight};

}  // namespace ORBIQ
