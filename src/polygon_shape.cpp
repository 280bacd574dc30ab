#include "polygon_shape.h"

#include <cmath>
#include <numbers>

#include "lumisk.h"

namespace ORBIQ {
namespace {

constexpr double kOne = 65536.0;  // 2^16: the fixed point of slopes and reaches

int FixedPoint(double value) {
  return static_cast<int>(std::lround(value * kOne));
}

}  // namespace

std::optional<PolygonShape> MakePolygonShape(uint32_t blades, float rotationDegrees, bool cuts) {
  if (blades < kFewestBlades || blades > kMostBlades || !std::isfinite(rotationDegrees))
    return std::nullopt;
  const double n = blades, pi = std::numbers::pi;
  // Rotations a blade apart are one shape: taken modulo the blade's angle,
  // so that they give one set of edges.
  const double bladeDegrees = 360.0 / n;
  double rotation = std::fmod(double(rotationDegrees), bladeDegrees);
  if (rotation < 0.0) rotation += bladeDegrees;
  // The edge between vertices k and k + 1 lies cos(pi / n) from the centre,
  // along its outward normal.
  const double inradius = std::cos(pi / n);

  PolygonShape shape = {};
  shape.edgeCount = int(blades);
  for (uint32_t k = 0; k < blades; ++k) {
    const double normal = (rotation + bladeDegrees * (k + 0.5)) * pi / 180.0;
    // In image coordinates, y down: the edge is nx x + ny y = inradius.
    const double nx = std::cos(normal), ny = -std::sin(normal);
    PolygonEdge& edge = shape.edges[k];
    if (std::fabs(ny) > LUMISK_POLYGON_STEEPEST * std::fabs(nx)) {
      edge = {ny < 0.0 ? LUMISK_POLYGON_TOP : LUMISK_POLYGON_BOTTOM, 0, FixedPoint(inradius / ny),
              -1};
      continue;
    }
    // x = inradius / nx - (ny / nx) y. Opposite edges of an even polygon
    // are parallel: the second takes the first's slope, so that they share
    // a plane.
    const uint32_t parallel = blades % 2 == 0 && k >= blades / 2 ? k - blades / 2 : k;
    const double firstNormal = (rotation + bladeDegrees * (parallel + 0.5)) * pi / 180.0;
    const double slope = std::sin(firstNormal) / std::cos(firstNormal);
    edge = {nx < 0.0 ? LUMISK_POLYGON_LEFT : LUMISK_POLYGON_RIGHT, FixedPoint(slope),
            FixedPoint(inradius / nx), -1};
  }

  // The planes: each slope once, in ascending order, inserted in place (a
  // handful; std::sort would also export a symbol of the standard library
  // from a debug build).
  static_assert(kMostIntegratedGrids >= LUMISK_POLYGON_MOST_EDGES + 1,
                "a plane for each blade and one for a cut's upright lines");
  shape.planes = 0;
  const auto addPlane = [&shape](LineSlope slope) {
    int at = 0;
    while (at < shape.planes && shape.planeSlopes[at] < slope) ++at;
    if (at < shape.planes && shape.planeSlopes[at] == slope) return;
    for (int p = shape.planes; p > at; --p) shape.planeSlopes[p] = shape.planeSlopes[p - 1];
    shape.planeSlopes[at] = slope;
    ++shape.planes;
  };
  for (int k = 0; k < shape.edgeCount; ++k)
    if (shape.edges[k].kind == LUMISK_POLYGON_LEFT || shape.edges[k].kind == LUMISK_POLYGON_RIGHT)
      addPlane(shape.edges[k].slope);
  if (cuts) addPlane(0);
  // A plane's index is its slope's; an upright plane's is the cuts'.
  const auto planeOf = [&shape](LineSlope slope) {
    for (int p = 0; p < shape.planes; ++p)
      if (shape.planeSlopes[p] == slope) return p;
    return -1;
  };
  shape.uprightPlane = planeOf(0);
  for (int k = 0; k < shape.edgeCount; ++k) {
    PolygonEdge& edge = shape.edges[k];
    if (edge.kind == LUMISK_POLYGON_LEFT || edge.kind == LUMISK_POLYGON_RIGHT)
      edge.plane = planeOf(edge.slope);
  }
  return shape;
}

PolygonShape DefaultPolygon() {
  const LUMISK_OPTIONS defaults;
  // The defaults are blades and a rotation MakePolygonShape takes.
  return *MakePolygonShape(defaults.blades, defaults.rotation, false);
}

}  // namespace ORBIQ
