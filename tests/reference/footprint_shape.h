// A pixel's footprint as its definition gives it, for the references the
// kernels and the tool are held to: the shapes it covers, each with its
// fixed-point factor and the offsets it covers with their integer weights,
// worked out directly from the tent, box and octagon, not from the library's
// deltas. One definition for every reference that needs a footprint's shape.
#pragma once

#include <cstdint>
#include <vector>

#include "footprints.h"
#include "polygon_raster.h"

namespace reference {

struct WeightedOffset {
  int dx, dy;
  int64_t weight;
};

struct ShapePart {
  // The value a channel of 1 forms at weight 1: the scale times the part's
  // share, in single precision as the kernels form it.
  float factor;
  // The same share exactly, for a scale of 1.
  double share;
  // No offset lies further than this from the pixel on either axis.
  int halfWidth;
  std::vector<WeightedOffset> offsets;
};

// |coc| clamped to the radius the grid is padded for, NaN as 0: whole, and
// with its fraction kept.
int WholeRadius(float coc, uint32_t maxRadius);
float FractionalRadius(float coc, uint32_t maxRadius);

// The parts of the footprint a pixel of that coc spreads at `scale` (2 to
// the exponent), one a shape: the tent of its whole radius; the box of its
// whole radius, whose value in the near field carries a unit weight; the
// octagon of its whole radius, or for a fractional radius n + t the octagons
// of n and n + 1 with shares 1 - t and t; the polygon as the octagon, at the
// place `polygon` gives. A block's pixel spreads the tent.
std::vector<ShapePart> PixelShape(kit::Footprint footprint, float coc, uint32_t maxRadius,
                                  float scale, bool near = false,
                                  const PolygonPlace* polygon = nullptr);

// The far field's fill behind a pixel: a box of maxRadius with a unit weight.
ShapePart FillShape(uint32_t maxRadius, float scale);

}  // namespace reference
