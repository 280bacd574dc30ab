/*
 * Sizes one flat array up front, then fills it row by row with narrowed runs; until Fill covers a
 * row, its entries read as zero runs and zero pixels.
 */
#include "polygon_table.h"

#include <string.h>

namespace ORBIQ::cpu {

PolygonTable::PolygonTable(const PolygonShape& polygon, uint32_t imageRow, int rows, int maxRadius)
    : polygon_(polygon),
      imageRow_(imageRow),
      rows_(rows),
      radii_(maxRadius + 1),
      entries_(size_t(rows) * size_t(maxRadius + 1)) {}

bool PolygonTable::Holds(const PolygonShape& polygon, uint32_t imageRow, int rows,
                         int maxRadius) const {
  // Raw bytes are compared, so polygons that differ only in an edge beyond edgeCount still count
  // as different.
  return memcmp(&polygon_, &polygon, sizeof polygon) == 0 && imageRow_ == imageRow &&
         rows_ == rows && radii_ == maxRadius + 1;
}

// Each (row, n) has its own entry, so threads may fill disjoint row ranges without a lock.
void PolygonTable::Fill(int first, int end) {
  for (int row = first; row < end; ++row)
    for (int n = 0; n < radii_; ++n) {
      PolygonRun runs[LUMISK_POLYGON_MOST_RUNS];
      const int count =
          PolygonRuns(polygon_.edges, polygon_.edgeCount, n, LineRowOf(row), NoCut(), runs);
      PolygonEntry& entry = entries_[Index(row, n)];
      entry.count = count;
      entry.pixels = PolygonPixels(runs, count);
      for (int r = 0; r < count; ++r) entry.runs[r] = DeltasOf(runs[r]);
    }
}

RunDeltas DeltasOf(const PolygonRun& run) {
  const RunEnds ends = EndsOf(run);
  // The casts check nothing; the header's static_asserts cover radii up to LUMISK_MAX_RADIUS only.
  return {static_cast<int16_t>(ends.x0), static_cast<int16_t>(ends.x1),
          static_cast<int8_t>(ends.y0), static_cast<int8_t>(ends.y1),
          static_cast<uint8_t>(ends.plane)};
}

}  // namespace ORBIQ::cpu
