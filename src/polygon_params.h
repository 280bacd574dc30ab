// The constant block the polygon footprint's kernels read at b1, beside
// Params at b0. Must match kernels/polygon.hlsli.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "polygon_shape.h"

namespace ORBIQ {

struct PolygonParams {
  int32_t polygonEdges[LUMISK_POLYGON_MOST_EDGES][4];     // (kind, slope, reach, plane)
  int32_t planeSlopes[LUMISK_POLYGON_MOST_EDGES + 1][4];  // (slope, 0, 0, 0)
  int32_t polygonEdgeCount;
  int32_t polygonPlanes;
  int32_t planeCells;
  uint32_t imageRow;
  int32_t uprightPlane;
  int32_t padding[3];
};

static_assert(sizeof(PolygonParams) == 336);
static_assert(offsetof(PolygonParams, planeSlopes) == 144);
static_assert(offsetof(PolygonParams, polygonEdgeCount) == 304);
static_assert(offsetof(PolygonParams, imageRow) == 316);
static_assert(offsetof(PolygonParams, uprightPlane) == 320);

// The block for a frame of the polygon, on grids whose planes hold
// planeCells cells each.
PolygonParams MakePolygonParams(const PolygonShape& polygon, uint32_t planeCells,
                                uint32_t imageRow);

}  // namespace ORBIQ
