// The edges of a frame's polygons, made once for its blade count and
// rotation: the data kernels/polygon.h turns into each pixel's deltas.
#pragma once

#include <stdint.h>

#include <optional>

#include "integration.h"
#include "polygon.h"

namespace ORBIQ {

inline constexpr uint32_t kFewestBlades = 3, kMostBlades = 9;

struct PolygonShape {
  // In the order of the boundary, each edge beside its neighbours.
  PolygonEdge edges[LUMISK_POLYGON_MOST_EDGES];
  int edgeCount;
  // One plane a slope of the sloped edges, in ascending order of slope,
  // with slope 0 among them when the shape is made for cuts.
  LineSlope planeSlopes[kMostIntegratedGrids];
  int planes;
  int uprightPlane;  // the plane of slope 0; -1 when there is none
};

// The regular polygon of `blades` edges whose first vertex lies
// `rotationDegrees` anticlockwise from the positive x axis (y up), its
// vertices on the circle of radius 1; with `cuts`, with a plane for the
// upright lines of a cut. Nothing for a blade count outside 3 to 9 or a
// rotation that is not finite.
std::optional<PolygonShape> MakePolygonShape(uint32_t blades, float rotationDegrees, bool cuts);

// The polygon of LUMISK_OPTIONS's default blades and rotation, uncut.
PolygonShape DefaultPolygon();

}  // namespace ORBIQ
