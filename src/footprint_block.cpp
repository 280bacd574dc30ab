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
    kTentColumns,
    kTentRows,
};
constexpr int kCleared[] = {kGridA};

}  // namespace

const Footprint kBlockFootprint = {
    "block",        kPasses,
    kCleared,       {kSpreadTentBlockLayeredCS, kSpreadTentBlockLayered64CS},
    MostTentAddsAt, TentRimWeight};

}  // namespace ORBIQ
