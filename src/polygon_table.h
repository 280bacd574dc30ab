// The CPU engine's table of the frame's polygons, as PolygonRunsCS writes the
// kernels': for each image row and whole radius, the runs of the polygon
// around a pixel of that row and its pixel count. Made once a frame, rows
// shared out among the engine's threads.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "polygon_shape.h"

namespace ORBIQ::cpu {

struct PolygonEntry {
  int count;
  int pixels;
  PolygonRun runs[LUMISK_POLYGON_MOST_RUNS];
};

class PolygonTable {
 public:
  // Room for rows of the frame of the polygon, whose first row is the whole
  // image's imageRow, for radii 0 to maxRadius; Fill makes the entries.
  PolygonTable(const PolygonShape& polygon, uint32_t imageRow, int rows, int maxRadius);

  // Whether the table is the one for these.
  bool Holds(const PolygonShape& polygon, uint32_t imageRow, int rows, int maxRadius) const;

  // Makes the entries of rows [first, end).
  void Fill(int first, int end);

  const PolygonEntry& At(int row, int n) const { return entries_[Index(row, n)]; }
  const PolygonShape& polygon() const { return polygon_; }
  // The line row of an image row of the frame.
  uint32_t LineRowOf(int row) const { return imageRow_ + static_cast<uint32_t>(row); }
  int rows() const { return rows_; }

 private:
  size_t Index(int row, int n) const { return size_t(row) * size_t(radii_) + size_t(n); }

  PolygonShape polygon_;
  uint32_t imageRow_;
  int rows_;
  int radii_;
  std::vector<PolygonEntry> entries_;
};

}  // namespace ORBIQ::cpu
