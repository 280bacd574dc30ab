// A footprint is data: the passes that turn every pixel into its footprint in
// the accumulation grids, and the bounds on what its sums can reach. One file
// per footprint defines its Footprint; src/frame.cpp plans and records a frame
// from it, with no knowledge of any footprint of its own.
#pragma once

#include <stdint.h>

#include <array>
#include <bitset>
#include <cmath>
#include <initializer_list>
#include <span>

#include "kernel_table.h"
#include "lumisk_state.h"
#include "precision.h"

namespace ORBIQ {

// What one thread of a pass covers, which sets the size of its dispatch.
enum class Coverage {
  kPixels,     // one image pixel, in groups of 8 x 8
  kBlocks,     // one 2 x 2 block of pixels (rounded up at odd sizes), in groups of 8 x 8
  kGridLines,  // one column of the grid as the pass sees it, in groups of 64
  kGridRows,   // one row of the grid as the pass sees it, in groups of 64
};

// How a pass sees the grid: bufferResolution in the constant block is
// (bufferWidth, bufferHeight), or the two exchanged for a pass that reads a
// grid stored transposed.
enum class Orientation { kNormal, kTransposed };

// The UAV slots a pass can bind: the compute stage's eight.
inline constexpr int kMaxUavSlots = 8;
// What a UAV slot of a pass holds besides a GridId.
inline constexpr int kNoGrid = -1;
inline constexpr int kOutputView = -2;  // the caller's resultView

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
  KernelId kernels[kPrecisionCount];  // for 32-bit sums and for 64-bit ones
  Coverage coverage;
  Orientation orientation;
  UavSlots uavs;  // from u0 up: a GridId, kNoGrid or kOutputView
  int written;    // the grid the pass leaves its sums in
};

struct Footprint {
  const char* name;
  // The spread pass first, then the integrations; the resolve reads the grid
  // the last of them writes.
  std::span<const Pass> passes;
  // The grids the spread adds into, cleared before it.
  std::span<const int> cleared;
  // The spread in near and far fields (kernels/spread.hlsli, LUMISK_LAYERED),
  // for 32-bit sums and for 64-bit ones: it binds the far grids as the
  // spread binds them, the near grids three slots up and the fill at u6.
  KernelId layeredSpread[kPrecisionCount];

  // The most a pixel at offset (a, b) from an element, with channels of
  // magnitude `scaled` / 2^scaleExponent and any of the radii, adds to that
  // element's sum, rounding included.
  double (*mostAddedAt)(uint32_t a, uint32_t b, const Radii& radii, double scaled);
  // The fixed-point weight a pixel of radius maxRadius adds at the rim of its
  // footprint, rounded as the kernels round it.
  double (*rimWeight)(uint32_t maxRadius, int32_t scaleExponent);
};

extern const Footprint kTentFootprint;
extern const Footprint kBoxFootprint;
extern const Footprint kBlockFootprint;
extern const Footprint kOctagonFootprint;

// The footprint a caller names, or null for a value this version does not know
// (the footprint list, src/footprints.cpp).
const Footprint* FootprintFor(LUMISK_FOOTPRINT footprint);

// The largest magnitude any element's sum reaches when every pixel within
// the largest of the radii from it has channels of magnitude at most
// brightest and whichever of the radii adds most to that element.
double WorstCaseSum(const Footprint& footprint, const Radii& radii, double brightest,
                    int32_t scaleExponent);

// The same for a frame in those fields with grids padded for maxRadius: in
// near and far fields each field's sums are bounded as one field's (near boxes
// and blocks add less than one field's), and the far field's fill has its own bound.
double WorstCaseSum(const Footprint& footprint, const Radii& radii, double brightest,
                    int32_t scaleExponent, LUMISK_FIELDS fields, uint32_t maxRadius);

// A fixed-point value as large as rounding to nearest can make it.
inline double RoundedUp(double value) {
  return std::floor(value + 0.5);
}

}  // namespace ORBIQ
