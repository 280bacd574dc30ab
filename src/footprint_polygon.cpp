#include "footprint_polygon.h"

#include <array>
#include <cmath>
#include <cstring>

#include "cpu_spread.h"
#include "lumisk.h"
#include "polygon_table.h"

namespace ORBIQ {
namespace {

// Whether the pixel centre at (x, y) from the polygon's pixel lies inside
// the polygon of radius n + 1/2 with each sloped edge moved `push` (in 2^-16
// of a pixel) along the rows, out for a positive push: every edge snaps to
// within half a pixel along the rows of where it lies, so with half a pixel
// out this holds every pixel of the polygon at any row, and with half a
// pixel in only pixels every row's polygon holds.
bool InsideMoved(const PolygonShape& polygon, int n, int x, int y, int64_t push) {
  if (n == 0) return x == 0 && y == 0;
  if (y < -(n + 1) || y > n + 1) return false;
  for (int k = 0; k < polygon.edgeCount; ++k) {
    const PolygonEdge& edge = polygon.edges[k];
    if (edge.kind == LUMISK_POLYGON_TOP) {
      if (y < FlatEdgeRow(edge, n)) return false;
      continue;
    }
    if (edge.kind == LUMISK_POLYGON_BOTTOM) {
      if (y > FlatEdgeRow(edge, n)) return false;
      continue;
    }
    const int64_t reach = ((2 * int64_t{n} + 1) * edge.reach) >> 1;
    const int64_t line = reach + int64_t{edge.slope} * y, centre = int64_t{x} << 16;
    if (edge.kind == LUMISK_POLYGON_LEFT ? centre <= line - push : centre > line + push)
      return false;
  }
  return true;
}

constexpr int64_t kHalfPixel = 1 << 15;

int CountInside(const PolygonShape& polygon, int n, int64_t push) {
  int count = 0;
  for (int y = -(n + 2); y <= n + 2; ++y)
    for (int x = -(n + 3); x <= n + 3; ++x) count += InsideMoved(polygon, n, x, y, push);
  return count;
}

// The fewest and the most pixels the polygon of each radius has at any row,
// bounded by those its edges moved half a pixel in and out hold; worked out
// once a polygon, for the thread's last.
struct PixelCounts {
  PolygonShape polygon;
  std::array<int, LUMISK_MAX_RADIUS + 2> fewest, most;
};

const PixelCounts& CountsFor(const PolygonShape& polygon) {
  thread_local PixelCounts counts = {};
  thread_local bool made = false;
  if (!made || std::memcmp(&counts.polygon, &polygon, sizeof polygon) != 0) {
    counts.polygon = polygon;
    for (int n = 0; n < int(counts.fewest.size()); ++n) {
      counts.fewest[size_t(n)] = std::max(CountInside(polygon, n, -kHalfPixel), 1);
      counts.most[size_t(n)] = CountInside(polygon, n, kHalfPixel);
    }
    made = true;
  }
  return counts;
}

// The polygon of radius n + 1/2 around the cell (cx, cy) of image row y,
// share of the pixel's weight over it: two deltas an edge, in the plane of
// its slope, the table's runs or, cut, its own (SpreadPolygon of
// kernels/SpreadPolygonCS.hlsl).
template <typename Cell>
void SpreadPolygon(cpu::Sink<Cell>& sink, const cpu::PolygonTable& table, int cx, int cy, int y,
                   int n, float share, const float* rgba, bool near, const uint8_t* cuts) {
  const cpu::PolygonEntry& entry = table.At(y, n);
  const cpu::Value<Cell> value =
      sink.MakeValue(rgba, sink.scaleFactor() * share / static_cast<float>(entry.pixels));
  const cpu::Value<Cell> minus = cpu::Negated(value);
  const PolygonRun* runs = entry.runs;
  int count = entry.count;
  PolygonRun cutRuns[LUMISK_POLYGON_MOST_RUNS];
  const cpu::Extents extents = cpu::CutExtents(cuts, n + 1, near);
  if (extents.right < n + 1 || extents.left < n + 1 || extents.down < n + 1 || extents.up < n + 1) {
    const PolygonShape& polygon = table.polygon();
    const PolygonCut cut = {extents.right, extents.left, extents.down, extents.up,
                            polygon.uprightPlane};
    count = PolygonRuns(polygon.edges, polygon.edgeCount, n, table.LineRowOf(y), cut, cutRuns);
    runs = cutRuns;
  }
  for (int r = 0; r < count; ++r) {
    const PolygonRun& run = runs[r];
    sink.AddEdge(sink.SlotOf(run.plane, near), cx + RunColumn(run, run.first), cy + run.first,
                 cx + RunColumn(run, run.last + 1), cy + run.last + 1,
                 run.sign > 0 ? value : minus);
  }
}

// A radius n + t blends the polygons of n and n + 1; both take the pixel's cuts.
template <typename Cell>
void SpreadPolygonPixel(const cpu::Image& image, int x, int y, cpu::Sink<Cell>& sink) {
  const float coc = image.SpreadCoc(x, y);
  const float radius = cpu::ClampedFractionalRadius(coc, sink.maxRadius());
  const int n = static_cast<int>(radius);
  const float t = radius - static_cast<float>(n);
  const float* rgba = image.Color(x, y);
  const int cx = x + sink.padding(), cy = y + sink.padding();
  const bool near = sink.IsNear(coc);
  const uint8_t* cuts = image.CutsOf(x, y);
  SpreadPolygon(sink, *image.polygon, cx, cy, y, n, 1.0f - t, rgba, near, cuts);
  if (t > 0.0f) SpreadPolygon(sink, *image.polygon, cx, cy, y, n + 1, t, rgba, near, cuts);
  cpu::SpreadFill(sink, x, y, rgba, near, cuts != nullptr);
}

}  // namespace

template <typename Cell>
void SpreadPolygonPixels(cpu::Image image, const cpu::Units& units, cpu::Sink<Cell> sink) {
  cpu::ForEachUnit(units, 1, [&](int x, int y) { SpreadPolygonPixel(image, x, y, sink); });
}
#define LUMISK_INSTANTIATE(Cell) \
  template void SpreadPolygonPixels(cpu::Image, const cpu::Units&, cpu::Sink<Cell>);
LUMISK_FOR_EACH_CELLS(LUMISK_INSTANTIATE)
#undef LUMISK_INSTANTIATE

// A pixel's two polygons add at most (1 - t) V(n) + t V(n + 1), each rounded
// up by half a unit, and V shrinks as n grows: V of the smallest radius whose
// polygon may hold the offset, at the fewest pixels it has, plus one. The
// pixel at (dx, dy) from an element reaches it from (-dx, -dy).
double MostPolygonAddsAt(int dx, int dy, const Radii& radii, double scaled,
                         const PolygonShape& polygon) {
  const PixelCounts& counts = CountsFor(polygon);
  for (uint32_t n = 0; n < radii.size(); ++n)
    if (radii[n] && InsideMoved(polygon, int(n), -dx, -dy, kHalfPixel))
      return RoundedUp(scaled / static_cast<double>(counts.fewest[n])) + 1.0;
  return 0.0;
}

double LargestPolygonValue(const Radii& radii, double scaled, const PolygonShape& polygon) {
  const PixelCounts& counts = CountsFor(polygon);
  for (uint32_t n = 0; n < radii.size(); ++n)
    if (radii[n]) return RoundedUp(scaled / static_cast<double>(counts.fewest[n]));
  return 0.0;
}

double PolygonRimWeight(uint32_t maxRadius, int32_t scaleExponent, const PolygonShape& polygon) {
  // In single precision, like the kernels, at the most pixels any row's has.
  return std::nearbyint(std::ldexp(1.0f, scaleExponent) /
                        static_cast<float>(CountsFor(polygon).most[maxRadius]));
}

int PolygonCutExtent(float radius) {
  return static_cast<int>(radius) + 1;
}

}  // namespace ORBIQ
