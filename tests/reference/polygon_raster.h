// The polygon footprint by its definition, pixel by pixel, for the references
// the kernels, the CPU engine and the tool are held to: each sloped edge on
// the whole shift of its plane's line nearest to it at the pixel's row, then
// the pixel centres strictly right of every left line, at or left of every
// right line, strictly below the top and at or above the bottom; radius 1/2
// is the pixel alone. Worked out in 64 bits from the edges, not from the
// library's runs.
#pragma once

#include <cstdint>

#include "polygon_shape.h"

namespace reference {

// The polygon of `blades` edges whose first vertex lies `rotationDegrees`
// anticlockwise from the x axis, worked out from its vertices on the unit
// circle: each edge's slope, in columns a row, and where its line crosses the
// pixel's row, in 2^-16 of a pixel, rounded to nearest; an edge within 1/128
// of a row's direction is flat, bounding the rows. Opposite edges of an even
// polygon take one slope; the planes are the slopes in ascending order, with
// slope 0 among them for cuts.
ORBIQ::PolygonShape PolygonShapeOf(uint32_t blades, float rotationDegrees, bool cuts);

// Where a pixel's polygon lies: its shape, and the line row of its image row
// (the whole image's row).
struct PolygonPlace {
  ORBIQ::PolygonShape shape;
  uint32_t lineRow;
};

// Whether (x, y) from the pixel lies in its polygon of radius n + 1/2.
bool InsideSnappedPolygon(const PolygonPlace& place, int n, int x, int y);

}  // namespace reference
