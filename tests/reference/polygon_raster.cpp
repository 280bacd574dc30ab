/*
 * Describes a regular polygon once, as edges of a unit-circle shape in 16-bit fixed point, then
 * tests single offsets against those edges at a given radius. Building the shape gives each edge a
 * kind, a slope and a reach. The test scales only the reach, since slopes hold at any size, and
 * rejects an offset at the first edge it fails.
 */
#include "polygon_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace reference {
namespace {

constexpr int64_t kOne = 1 << 16;

// Rounds towards minus infinity where plain division truncates towards zero: -9 / 2 gives -5, not
// -4.
int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

int FixedPoint(double value) {
  return static_cast<int>(std::lround(value * double(kOne)));
}

}  // namespace

ORBIQ::PolygonShape PolygonShapeOf(uint32_t blades, float rotationDegrees, bool cuts) {
  const double pi = std::numbers::pi, step = 2.0 * pi / blades;
  double rotation = std::fmod(double(rotationDegrees) * pi / 180.0, step);
  // fmod keeps the sign of its input. With 6 blades, -30 degrees becomes 30, the same polygon.
  if (rotation < 0.0) rotation += step;
  // Vertex k at angle rotation + k step, y down.
  auto vertex = [&](uint32_t k) {
    const double angle = rotation + step * k;
    return std::array<double, 2>{std::cos(angle), -std::sin(angle)};
  };
  ORBIQ::PolygonShape shape = {};
  shape.edgeCount = int(blades);
  std::vector<int> slopes;
  for (uint32_t k = 0; k < blades; ++k) {
    // The second half of an even polygon borrows its opposite edge's slope, so rounding in the
    // sines cannot split one plane into two.
    const uint32_t first = blades % 2 == 0 && k >= blades / 2 ? k - blades / 2 : k;
    const auto a = vertex(first), b = vertex(first + 1);
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const auto p = vertex(k), q = vertex(k + 1);
    ORBIQ::PolygonEdge& edge = shape.edges[k];
    // The polygon runs anticlockwise with y up, so its inside lies to the
    // left of each edge's direction there, to the right here with y down.
    if (std::fabs(dx) > LUMISK_POLYGON_STEEPEST * std::fabs(dy)) {
      const double row = p[1] - p[0] * (dy / dx);  // where the edge's line meets x = 0
      edge = {q[0] - p[0] < 0.0 ? LUMISK_POLYGON_TOP : LUMISK_POLYGON_BOTTOM, 0, FixedPoint(row),
              -1};
      continue;
    }
    const double slope = dx / dy;               // columns a row
    const double column = p[0] - p[1] * slope;  // where the edge's line meets the pixel's row
    edge = {q[1] - p[1] < 0.0 ? LUMISK_POLYGON_RIGHT : LUMISK_POLYGON_LEFT, FixedPoint(slope),
            FixedPoint(column), -1};
    slopes.push_back(edge.slope);
  }
  if (cuts) slopes.push_back(0);
  std::sort(slopes.begin(), slopes.end());
  slopes.erase(std::unique(slopes.begin(), slopes.end()), slopes.end());
  shape.planes = int(slopes.size());
  shape.uprightPlane = -1;
  for (int plane = 0; plane < shape.planes; ++plane) {
    shape.planeSlopes[plane] = slopes[size_t(plane)];
    if (slopes[size_t(plane)] == 0) shape.uprightPlane = plane;
  }
  // Plane indices wait until here because sorting and merging the slopes moves them.
  for (int k = 0; k < shape.edgeCount; ++k)
    if (shape.edges[k].kind == LUMISK_POLYGON_LEFT || shape.edges[k].kind == LUMISK_POLYGON_RIGHT)
      shape.edges[k].plane =
          int(std::find(slopes.begin(), slopes.end(), shape.edges[k].slope) - slopes.begin());
  return shape;
}

bool InsideSnappedPolygon(const PolygonPlace& place, int n, int x, int y) {
  if (n == 0) return x == 0 && y == 0;
  const ORBIQ::PolygonShape& shape = place.shape;
  for (int k = 0; k < shape.edgeCount; ++k) {
    const ORBIQ::PolygonEdge& edge = shape.edges[k];
    // The reach times n + 1/2, floored: a top reach of -65536 at n = 2 gives -163840, so row -2 is
    // inside and row -3 is not.
    const int64_t reach = FloorDiv((2 * n + 1) * int64_t{edge.reach}, 2);
    if (edge.kind == LUMISK_POLYGON_TOP) {
      if (y * kOne <= reach) return false;
      continue;
    }
    if (edge.kind == LUMISK_POLYGON_BOTTOM) {
      if (y * kOne > reach) return false;
      continue;
    }
    // The mask leaves 0 to 65535 for negative slopes too: -16384 at line row 1 gives 49152.
    const int64_t phase = (int64_t{edge.slope} * place.lineRow) & 0xFFFF;
    // The line's real column at the pixel's row is its place / 2^16 - 1/2.
    const int64_t snapped = FloorDiv(reach + kOne - phase, kOne) * kOne + phase;
    const int64_t line = snapped + int64_t{edge.slope} * y;
    const int64_t centre = x * kOne + kOne / 2;
    if (edge.kind == LUMISK_POLYGON_LEFT ? centre <= line : centre > line) return false;
  }
  return true;
}

}  // namespace reference
