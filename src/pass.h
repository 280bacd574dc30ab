// One pass of a frame as data: the kernel it dispatches, what one of its
// threads covers and the views it binds. Footprints, occlusion and the
// resolves are made of passes; src/frame.cpp turns them into dispatches.
#pragma once

#include <array>
#include <initializer_list>

#include "grid_id.h"
#include "kernel_table.h"

namespace ORBIQ {

// What one thread of a pass covers, which sets the size of its dispatch.
enum class Coverage {
  kPixels,        // one image pixel, in groups of 8 x 8
  kBlocks,        // one 2 x 2 block of pixels (rounded up at odd sizes), in groups of 8 x 8
  kGridLines,     // one column of the grid as the pass sees it, in groups of 64
  kGridRows,      // one row of the grid as the pass sees it, in groups of 64
  kImageRows,     // one row of the image, in groups of 64
  kImageColumns,  // one column of the image, in groups of 64
  // One column of the grid and one plane of the frame's polygon: groups of
  // 64 columns, one row of groups a plane.
  kGridLinesOfEveryPlane,
  // One row of the image and one whole radius from 0 to the grids': groups
  // of 64 rows, one row of groups a radius.
  kImageRowsOfEveryRadius,
};

// How a pass sees the grid: bufferResolution in the constant block is
// (bufferWidth, bufferHeight), or the two exchanged for a pass that reads a
// grid stored transposed.
enum class Orientation { kNormal, kTransposed };

// The UAV slots a pass can bind: the compute stage's eight.
inline constexpr int kMaxUavSlots = 8;
// What a UAV slot of a pass holds besides a GridId.
inline constexpr int kNoGrid = -1;
inline constexpr int kOutputView = -2;       // the caller's resultView
inline constexpr int kOcclusionView = -3;    // the occlusion buffer (kernels/occlusion.hlsli)
inline constexpr int kPolygonRunsView = -4;  // the polygon's table of runs (kernels/polygon.hlsli)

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

struct Pass {
  KernelId kernel;  // on 32-bit sums without alpha; KernelFor gives the frame's
  Coverage coverage;
  Orientation orientation;
  UavSlots uavs;  // from u0 up: a GridId, kNoGrid or one of the views above
  int written;    // the grid the pass leaves its sums in
};

}  // namespace ORBIQ
