// A footprint is data: its spread's kernels, how its deltas are integrated,
// the bounds on what its sums can reach, its CPU spread, and what a caller's
// menus and help say of it. Each footprint has a header of its own,
// footprint_<name>.h, that defines its Footprint, and a source beside it with
// its bounds and CPU spread; footprint_list.h lists them. src/frame.cpp plans
// and records a frame from a footprint, with no knowledge of any footprint of
// its own.
#pragma once

#include <stdint.h>

#include <array>
#include <bitset>
#include <cmath>
#include <span>
#include <type_traits>

#include "cpu_cells.h"
#include "grid_id.h"
#include "integration.h"
#include "kernel_table.h"
#include "lumisk.h"
#include "pass.h"
#include "polygon_shape.h"
#include "precision.h"

namespace ORBIQ {

// Which whole radii, 0 to 64, the pixels of a frame are spread with.
using Radii = std::bitset<65>;

// Every radius from 0 to maxRadius.
Radii RadiiUpTo(uint32_t maxRadius);

namespace cpu {
struct Image;
struct Units;
template <typename Cell>
class Sink;
}  // namespace cpu

// Offers every delta of the units (pixels, or 2 x 2 blocks by their top-left
// pixel) of a rectangle of the image to a sink of the cells' sums: the
// kernel's spread of each, as the CPU engine runs it. The image and the sink
// come by value, copies the cells' stores cannot alias (cpu_sink.h).
template <typename Cell>
using CpuSpread = void (*)(cpu::Image image, const cpu::Units& units, cpu::Sink<Cell> sink);

// A footprint's spread for each kind of cells: LUMISK_CPU_SPREADS(spread) of
// a template instantiated for each (LUMISK_FOR_EACH_CELLS).
struct CpuSpreads {
  CpuSpread<cpu::Cells32> cells32;
  CpuSpread<cpu::Cells64> cells64;
  CpuSpread<cpu::AlphaCells32> alphaCells32;
  CpuSpread<cpu::AlphaCells64> alphaCells64;

  template <typename Cell>
  CpuSpread<Cell> For() const {
    if constexpr (std::is_same_v<Cell, cpu::Cells32>) return cells32;
    if constexpr (std::is_same_v<Cell, cpu::Cells64>) return cells64;
    if constexpr (std::is_same_v<Cell, cpu::AlphaCells32>) return alphaCells32;
    if constexpr (std::is_same_v<Cell, cpu::AlphaCells64>) return alphaCells64;
  }
};
#define LUMISK_CPU_SPREADS(spread)                                         \
  {                                                                        \
    spread<cpu::Cells32>, spread<cpu::Cells64>, spread<cpu::AlphaCells32>, \
        spread<cpu::AlphaCells64>                                          \
  }

struct Footprint {
  LUMISK_FOOTPRINT id;
  const char* name;  // "tent": what Lumisk_GetFootprintName gives and the tool takes
  // What it looks like, for a caller's help: "a flat square".
  const char* description;

  // The spread, one thread a pixel or a 2 x 2 block (Coverage::kPixels or
  // kBlocks), in one field, in near and far fields (kernels/spread.hlsli,
  // LUMISK_LAYERED) and with occlusion at depth edges (LUMISK_OCCLUSION), as
  // Pass::kernel names kernels: a LUMISK_SPREAD_KERNELS line of
  // kernel_list.h. It adds into grids A, B, ... as many as the integration
  // sums, which it binds from u0; in near and far fields also the near grids,
  // the fill and the occlusion buffer in their slots (kernels/constants.h).
  Coverage spreadCoverage;
  // A pass before the spread that makes what every pixel's spread shares,
  // into a buffer of its own that the spread reads (the polygon's runs, in
  // the slot of grid B), or kNoKernel.
  KernelId setup;
  KernelId spread;
  KernelId layeredSpread;
  KernelId occludedSpread;
  Integration integration;

  // A fractional radius n + t spreads 1 - t of a pixel's weight over the
  // footprint of n and t over that of n + 1, so that the blur follows a
  // smoothly varying coc; false where it takes n alone.
  bool blendsRadii;
  // Whether it is a polygon of LUMISK_OPTIONS's blades and rotation, its
  // integration its planes' (Integration::polygonPlanes).
  bool takesBlades;
  // How much further than its radius a pixel's deltas may lie above it and
  // to its left, beyond what ReachOf (cpu_plan.h) allows every footprint: a
  // polygon snapped to its lines may hold pixels n + 1 rows from its own,
  // and its lines' ends lie a column past its edges.
  int reachPastRadius;

  // The bounds, for channels of magnitude `scaled` / 2^scaleExponent and any
  // of the radii, rounding included, and for a footprint that takes blades
  // any row of the frame's polygon:
  // the most a pixel at offset (dx, dy) from an element adds to its sum;
  double (*mostAddedAt)(int dx, int dy, const Radii& radii, double scaled,
                        const PolygonShape& polygon);
  // the largest fixed-point value a pixel's deltas are formed from, which the
  // kernels saturate (LargestUnsaturatedValue);
  double (*largestValue)(const Radii& radii, double scaled, const PolygonShape& polygon);
  // the fixed-point weight a pixel of radius maxRadius adds at the rim of
  // its footprint, rounded as the kernels round it.
  double (*rimWeight)(uint32_t maxRadius, int32_t scaleExponent, const PolygonShape& polygon);

  CpuSpreads cpu;

  // With occlusion, the extent on each side that a cut of a pixel of the
  // radius clamps: the octagon's half-width, the box's; null for a footprint
  // that occlusion does not cut (CutByOcclusion).
  int (*cutExtent)(float radius);
};

// The bounds of a footprint symmetric in both axes and the same whatever the
// options, as Footprint takes them: its offsets by their magnitudes.
template <double (*most)(uint32_t, uint32_t, const Radii&, double)>
double SymmetricMostAddedAt(int dx, int dy, const Radii& radii, double scaled,
                            const PolygonShape&) {
  return most(static_cast<uint32_t>(dx < 0 ? -dx : dx), static_cast<uint32_t>(dy < 0 ? -dy : dy),
              radii, scaled);
}
template <double (*largest)(const Radii&, double)>
double AnyShapeLargestValue(const Radii& radii, double scaled, const PolygonShape&) {
  return largest(radii, scaled);
}
template <double (*rim)(uint32_t, int32_t)>
double AnyShapeRimWeight(uint32_t maxRadius, int32_t scaleExponent, const PolygonShape&) {
  return rim(maxRadius, scaleExponent);
}

// The grids a footprint's spread adds into, cleared before it: A, B, ... as
// many as it integrates.
inline constexpr int kFootprintGridIds[kFootprintGrids] = {kGridA, kGridB, kGridC};
constexpr std::span<const int> ClearedGrids(const Footprint& footprint) {
  return std::span<const int>(kFootprintGridIds).first(size_t(footprint.integration.grids));
}

// Where a footprint without a setup pass has none.
inline constexpr KernelId kNoKernel = kKernelCount;

// The footprint's setup pass, when it has one: one thread an image row and
// a whole radius, into the table the spread reads.
constexpr Pass SetupPassOf(const Footprint& footprint) {
  return {footprint.setup, Coverage::kImageRowsOfEveryRadius, Orientation::kNormal,
          Uavs({kNoGrid, kPolygonRunsView}), kNoGrid};
}

// The footprint's passes in one field after its setup: its spread, then its
// integration; the resolve reads grid A, which the last of them writes.
constexpr std::array<Pass, 3> PassesOf(const Footprint& footprint) {
  UavSlots grids = Uavs({});
  for (int grid : ClearedGrids(footprint)) grids[grid] = grid;
  if (footprint.setup != kNoKernel) grids[kGridB] = kPolygonRunsView;
  const std::array<Pass, 2> integration = IntegrationPasses(footprint.integration);
  return {{{footprint.spread, footprint.spreadCoverage, Orientation::kNormal, grids, kGridA},
           integration[0],
           integration[1]}};
}

// Whether the footprint is one the kernels and the CPU engine can run: its
// integration one they run and its spread one thread a pixel or a block.
constexpr bool Runnable(const Footprint& footprint) {
  const int grids = footprint.integration.grids;
  // A polygon's planes lie in grid A, and its table where grid B would.
  const bool polygon = footprint.takesBlades == footprint.integration.polygonPlanes &&
                       (!footprint.takesBlades || (grids == 1 && footprint.setup != kNoKernel));
  return Integrable(footprint.integration) && grids >= 1 && grids <= kFootprintGrids && polygon &&
         (footprint.spreadCoverage == Coverage::kPixels ||
          footprint.spreadCoverage == Coverage::kBlocks);
}

// Whether occlusion cuts the footprint: its occluded spread does.
constexpr bool CutByOcclusion(const Footprint& footprint) {
  return CutBy(footprint.occludedSpread);
}

// The footprint a caller names, or null for a value this version does not know.
const Footprint* FootprintFor(LUMISK_FOOTPRINT footprint);

// A fixed-point value as large as rounding to nearest can make it.
inline double RoundedUp(double value) {
  return std::floor(value + 0.5);
}

}  // namespace ORBIQ
