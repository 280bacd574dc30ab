// The bands of rows the CPU engine blurs a large frame in, so that its output
// takes the rows of colour already spent (frame_canvas.h) instead of a block
// of its own. A band's call covers rows [origin, origin + rows) and gives the
// output [begin, end): its aprons, TileApron's, hold everything the interior's
// sums depend on, so that they are the whole frame's exactly, and start at
// even rows, so that the band merges the frame's 2 x 2 blocks. With the
// colour spare rows below the output, a call of at most spare rows writes no
// row it reads, and the rows it writes hold colour no later call reads when
// the spare rows are at least two aprons; the rows a call's top apron writes
// over are the band above's, kept and put back around the call.
#pragma once

#include <cstdint>
#include <vector>

#include "lumisk.h"

namespace lumisk_tool {

struct RowBand {
  uint32_t origin = 0;
  uint32_t rows = 0;
  uint32_t begin = 0;
  uint32_t end = 0;
};

// TileApron, rounded up to even.
uint32_t BandApron(uint32_t maxRadius, ORBIQ::LUMISK_OCCLUSION occlusion);

// The most bytes a band's colour takes before a frame is blurred in bands: a
// 4096 x 2160 frame (141 MB of colour) is blurred whole, an 8192 x 4320 frame
// (566 MB) in four bands. Measured at 8K, whole process: four bands against
// two take 1178 against 1297 MiB at peak with the engine whose windows of
// grids reach 256 MB, 940 against 1076 MiB with stripes of 64 MB, for 1.2
// and 1.6% more CPU time and no change in wall time; whole, 1289 MiB.
inline constexpr uint64_t kBandBytes = uint64_t{150} << 20;

// The spare rows a frame's canvas needs for bands of at most kBandBytes of
// colour with aprons of at most apron rows: the frame's height when it is
// blurred whole.
uint32_t SpareRowsFor(uint32_t width, uint32_t height, uint32_t apron);

// The bands a frame of height rows is blurred in, each call of at most
// spareRows rows, from the top; one when spareRows is at least height.
// Empty when spareRows leaves no even step between two aprons.
std::vector<RowBand> PlanRowBands(uint32_t height, uint32_t spareRows, uint32_t apron);

}  // namespace lumisk_tool
