/*
 * Splits a tall frame into overlapping bands of rows: SpareRowsFor picks the row budget from the
 * colour's size, and PlanRowBands lays out the bands within it, both using an apron such as
 * BandApron gives.
 */
#include "row_bands.h"

#include <algorithm>

#include "lumisk.h"
#include "tile_plan.h"

namespace lumisk_tool {

uint32_t BandApron(uint32_t maxRadius, ORBIQ::LUMISK_OCCLUSION occlusion) {
  // Adding one and clearing the lowest bit turns 7 into 8 and leaves 8 alone.
  return (TileApron(maxRadius, occlusion) + 1) & ~1u;
}

uint32_t SpareRowsFor(uint32_t width, uint32_t height, uint32_t apron) {
  const uint64_t colourBytes = uint64_t{width} * height * sizeof(float) * 4;
  const uint64_t bands = (colourBytes + kBandBytes - 1) / kBandBytes;
  if (bands <= 1) return height;
  // The height divided by the bands, rounded up and then up to even: 8192 x 4320 needs 4 bands, so
  // 1080 rows, and an apron of 32 makes 1144 spare rows.
  const uint32_t interior = static_cast<uint32_t>((height + bands - 1) / bands + 1) & ~1u;
  return std::min(height, interior + 2 * apron);
}

std::vector<RowBand> PlanRowBands(uint32_t height, uint32_t spareRows, uint32_t apron) {
  if (spareRows >= height) return {{0, height, 0, height}};
  const uint32_t rows = spareRows & ~1u;
  // An inner band advances by rows - 2 * apron, so this guarantees at least two rows of progress,
  // and begin - apron below cannot wrap. An odd apron would put origins on odd rows.
  if (rows < 2 * apron + 2 || apron % 2 != 0) return {};
  std::vector<RowBand> bands;
  for (uint32_t begin = 0; begin < height;) {
    const uint32_t origin = begin == 0 ? 0 : begin - apron;
    const bool last = origin + rows >= height;
    // With height 4320, 1144 rows and apron 32, the bands end at 1112, 2192, 3272 and 4320.
    const uint32_t end = last ? height : origin + rows - apron;
    bands.push_back({origin, last ? height - origin : rows, begin, end});
    begin = end;
  }
  return bands;
}

}  // namespace lumisk_tool
