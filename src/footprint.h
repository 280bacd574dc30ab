// A footprint is data: the passes that turn every pixel into its footprint in
// the accumulation grids, and the bounds on what its sums can reach. Each
// footprint has a header of its own, footprint_<name>.h, that defines its
// Footprint, and a source beside it with its bounds; footprint_list.h lists them.
// src/frame.cpp plans and records a frame from a footprint, with no knowledge
// of any footprint of its own.
#pragma once

#include <stdint.h>

#include <array>
#include <bitset>
#include <cmath>
#include <initializer_list>
#include <span>
#include <type_traits>

#include "cpu_cells.h"
#include "grid_id.h"
#include "kernel_table.h"
#include "lumisk.h"
#include "precision.h"

namespace ORBIQ {

// What one thread of a pass covers, which sets the size of its dispatch.
enum class Coverage {
  kPixels,        // one image pixel, in groups of 8 x 8
  kBlocks,        // one 2 x 2 block of pixels (rounded up at odd sizes), in groups of 8 x 8
  kGridLines,     // one column of the grid as the pass sees it, in groups of 64
  kGridRows,      // one row of the grid as the pass sees it, in groups of 64
  kImageRows,     // one row of the image, in groups of 64
  kImageColumns,  // one column of the image, in groups of 64
};

// How a pass sees the grid: bufferResolution in the constant block is
// (bufferWidth, bufferHeight), or the two exchanged for a pass that reads a
// grid stored transposed.
enum class Orientation { kNormal, kTransposed };

// The UAV slots a pass can bind: the compute stage's eight.
inline constexpr int kMaxUavSlots = 8;
// What a UAV slot of a pass holds besides a GridId.
inline constexpr int kNoGrid = -1;
inline constexpr int kOutputView = -2;     // the caller's resultView
inline constexpr int kOcclusionView = -3;  // the occlusion buffer (kernels/occlusion.hlsli)

// A footprint binds at most the grids A, B and C. In near and far fields its
// layered spread binds the far grids, the near field's and the fill, which
// with the occlusion buffer fill the compute stage's slots (the LUMISK_SLOT_
// of kernels/constants.h); GridId has room for three grids of each field.
inline constexpr int kFootprintGrids = 3;

using UavSlots = std::array<int, kMaxUavSlots>;

// u0, u1, ... bound to the given grids (or the output), the slots after them to nothing.
constexpr UavSlots Uavs(std::initializer_list<int> bound) {
  UavSlots slots{};
  slots.fill(kNoGrid);
  int slot = 0;
  for (int grid : bound) slots[slot++] = grid;
  return slots;
}

// Which whole radii, 0 to 64, the pixels of a frame are spread with.
using Radii = std::bitset<65>;

// Every radius from 0 to maxRadius.
Radii RadiiUpTo(uint32_t maxRadius);

struct Pass {
  KernelId kernel;  // on 32-bit sums without alpha; KernelFor gives the frame's
  Coverage coverage;
  Orientation orientation;
  UavSlots uavs;  // from u0 up: a GridId, kNoGrid, kOutputView or kOcclusionView
  int written;    // the grid the pass leaves its sums in
};

// The CPU engine's side of a footprint (src/cpu_*.h), beside its passes.
// How its grids are summed: each along its line, once or twice, then the
// grids' sum along the rows, once or twice.
enum class CpuLine : uint8_t {
  kDown,       // down a column
  kDownRight,  // down and right, one column a row, wrapping at the sides
  kDownLeft,   // down and left
};

struct CpuIntegration {
  int grids;  // A, B, ... up to kFootprintGrids
  CpuLine lines[kFootprintGrids];
  int lineOrder;
  int rowOrder;
};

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
#define LUMISK_CPU_SPREADS(spread)                                               \
  {                                                                              \
    spread<cpu::Cells32>, spread<cpu::Cells64>, spread<cpu::AlphaCells32>,       \
        spread<cpu::AlphaCells64>                                                \
  }

struct CpuSide {
  CpuIntegration integration;
  CpuSpreads spreads;
};

struct Footprint {
  LUMISK_FOOTPRINT id;
  const char* name;  // "tent": what Lumisk_GetFootprintName gives and the tool takes
  // The spread pass first, then the integrations; the resolve reads the grid
  // the last of them writes.
  std::span<const Pass> passes;
  // The grids the spread adds into, cleared before it.
  std::span<const int> cleared;
  // The spread in near and far fields (kernels/spread.hlsli, LUMISK_LAYERED),
  // as Pass::kernel names kernels: it binds the far grids as the spread binds
  // them, the near grids and the fill in their slots (kernels/constants.h).
  KernelId layeredSpread;
  // The layered spread with occlusion at depth edges (LUMISK_OCCLUSION), which
  // also binds the occlusion buffer.
  KernelId occludedSpread;

  // The bounds, for channels of magnitude `scaled` / 2^scaleExponent and any
  // of the radii, rounding included:
  // the most a pixel at offset (a, b) from an element adds to its sum;
  double (*mostAddedAt)(uint32_t a, uint32_t b, const Radii& radii, double scaled);
  // the largest fixed-point value a pixel's deltas are formed from, which the
  // kernels saturate (LargestUnsaturatedValue);
  double (*largestValue)(const Radii& radii, double scaled);
  // the fixed-point weight a pixel of radius maxRadius adds at the rim of
  // its footprint, rounded as the kernels round it.
  double (*rimWeight)(uint32_t maxRadius, int32_t scaleExponent);

  CpuSide cpu;

  // With occlusion, the extent on each side that a cut of a pixel of the
  // radius clamps: the octagon's half-width, the box's; null for a footprint
  // that occlusion does not cut.
  int (*cutExtent)(float radius);
};

// True when every pass of the footprint binds only its own grids, A to C, or
// the output.
constexpr bool BindsOnlyItsGrids(const Footprint& footprint) {
  for (const Pass& pass : footprint.passes) {
    for (int grid : pass.uavs)
      if (grid >= kFootprintGrids) return false;
    if (pass.written < 0 || pass.written >= kFootprintGrids) return false;
  }
  for (int grid : footprint.cleared)
    if (grid < 0 || grid >= kFootprintGrids) return false;
  return !footprint.passes.empty();
}

// The footprint a caller names, or null for a value this version does not know.
const Footprint* FootprintFor(LUMISK_FOOTPRINT footprint);

// A fixed-point value as large as rounding to nearest can make it.
inline double RoundedUp(double value) {
  return std::floor(value + 0.5);
}

}  // namespace ORBIQ
