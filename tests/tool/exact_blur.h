// The blur evaluated exactly, in doubles, straight from the footprint's
// definition: no fixed point, no deltas, no running sums. Every image pixel
// spreads over its own footprint, part of which may fall beyond the image
// (into the library's padding, which no output pixel reads); each output
// pixel is the weighted mean of the footprints that cover it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "footprints.h"
#include "polygon_raster.h"

namespace tool_test {

using Rgb = std::array<double, 3>;

// rgb holds three values per pixel and coc one, both row-major. A pixel of
// radius c (|coc| truncated, at most maxRadius) adds, at offsets (dx, dy)
// with |dx|, |dy| <= c, its colour with the weight t(dx) t(dy) / R^4 for the
// tent (t(i) = R - |i|, R = c + 1: every pixel carries the same total
// weight) or 1 / (2c + 1) for the box. For the octagon, a radius n + t (|coc|
// at most maxRadius) spreads 1 - t of a unit weight flat over the octagon of
// n and t over that of n + 1 (tests/reference/octagon_shape.h). The block
// spreads tents from 2 x 2 blocks at even coordinates: one whose four pixels
// (the last column or row repeated at an odd size) all have |coc| above 2 is
// one tent from its top-left pixel with their mean colour and largest
// radius, any other its pixels one by one. The polygon spreads as the
// octagon does, over the snapped polygon of its row (polygon_raster.h), row 0
// the whole image's first. One field: the coc's sign is ignored.
std::vector<Rgb> ExactBlur(const std::vector<float>& rgb, const std::vector<float>& coc, int width,
                           int height, kit::Footprint footprint, uint32_t maxRadius,
                           const ORBIQ::PolygonShape& polygon =
                               reference::PolygonShapeOf(ORBIQ::LUMISK_OPTIONS{}.blades,
                                                         ORBIQ::LUMISK_OPTIONS{}.rotation, false));

// 10 log10(peak^2 / mean squared error) over every channel of every pixel;
// infinite when the two agree exactly.
double Psnr(const std::vector<Rgb>& exact, const std::vector<float>& rgb, double peak);

}  // namespace tool_test
