// The CPU engine's table of the frame's polygons, as PolygonRunsCS writes the
// kernels': for each image row and whole radius, the runs of the polygon
// around a pixel of that row and its pixel count. Made once a frame, rows
// shared out among the engine's threads.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "lumisk.h"
#include "polygon_shape.h"

namespace ORBIQ::cpu {

// A run's ends (RunEnds of kernels/polygon.h) in eight bytes: +V at
// (x0, y0) and -V at (x1, y1) from the pixel's cell, on a line of its plane.
struct RunDeltas {
  int16_t x0, x1;
  int8_t y0, y1;
  uint8_t plane;
};

// Rows lie within maxRadius + 2 of the pixel, and a steep line's end at most
// LUMISK_POLYGON_STEEPEST columns further.
static_assert(int(LUMISK_MAX_RADIUS) + 2 <= INT8_MAX);
static_assert(int(LUMISK_MAX_RADIUS) + 3 + LUMISK_POLYGON_STEEPEST <= INT16_MAX);

struct PolygonEntry {
  int count;
  int pixels;
  RunDeltas runs[LUMISK_POLYGON_MOST_EDGES];  // uncut, at most one an edge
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

// The run's ends, narrowed.
RunDeltas DeltasOf(const PolygonRun& run);

}  // namespace ORBIQ::cpu
