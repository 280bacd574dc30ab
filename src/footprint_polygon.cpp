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

// The runs' deltas of pixels `count` columns side by side from the cell
// (cx, cy), each pixel's value along its own: a run's cells lie side by side
// too, and each of its two rows is found once.
template <typename Cell>
void AddRuns(cpu::Sink<Cell>& sink, const cpu::RunDeltas* runs, int runCount, int cx, int cy,
             bool near, const cpu::Value<Cell>* values, int count) {
  for (int r = 0; r < runCount; ++r) {
    const cpu::RunDeltas run = runs[r];
    const int s = sink.SlotOf(run.plane, near);
    const auto row0 = sink.RowAt(cy + run.y0), row1 = sink.RowAt(cy + run.y1);
    const int x0 = cx + run.x0, x1 = cx + run.x1;
    for (int i = 0; i < count; ++i) sink.AddEdge(s, x0 + i, row0, x1 + i, row1, values[i]);
  }
}

// The share of a pixel's weight over its polygon of radius n + 1/2 cut by
// `extents`, V that of the uncut one (SpreadPolygon of
// kernels/SpreadPolygonCS.hlsl).
template <typename Cell>
void SpreadCutPolygon(cpu::Sink<Cell>& sink, const cpu::PolygonTable& table, int cx, int cy, int y,
                      int n, float share, const float* rgba, bool near,
                      const cpu::Extents& extents) {
  const PolygonShape& polygon = table.polygon();
  const PolygonCut cut = {extents.right, extents.left, extents.down, extents.up,
                          polygon.uprightPlane};
  PolygonRun runs[LUMISK_POLYGON_MOST_RUNS];
  const int count = PolygonRuns(polygon.edges, polygon.edgeCount, n, table.LineRowOf(y), cut, runs);
  cpu::RunDeltas deltas[LUMISK_POLYGON_MOST_RUNS];
  for (int r = 0; r < count; ++r) deltas[r] = cpu::DeltasOf(runs[r]);
  const cpu::Value<Cell> value =
      sink.MakeValue(rgba, sink.scaleFactor() * share / static_cast<float>(table.At(y, n).pixels));
  AddRuns(sink, deltas, count, cx, cy, near, &value, 1);
}

// The most pixels spread together: a strip's row (kStripWidth of cpu_engine.cpp).
constexpr int kMostSideBySide = 32;

// Pixels of one image row side by side whose polygons are the table's, of
// one whole radius and field, with each pixel's value over its polygon of n
// and over that of n + 1: 0 for a pixel that blends none of it.
template <typename Cell>
struct SideBySide {
  int x = 0;  // the first pixel's column
  int count = 0;
  int n = 0;
  bool near = false;
  bool blends = false;  // some pixel takes a share of the polygon of n + 1
  cpu::Value<Cell> values[kMostSideBySide];
  cpu::Value<Cell> nextValues[kMostSideBySide];
};

// Whether occlusion cuts the pixel's polygon of radius n + 1/2.
bool IsCut(const uint8_t* cuts, int n, bool near) {
  const cpu::Extents extents = cpu::CutExtents(cuts, n + 1, near);
  return extents.right < n + 1 || extents.left < n + 1 || extents.down < n + 1 ||
         extents.up < n + 1;
}

// A radius n + t blends the polygons of n and n + 1, with 1 - t and t of the
// pixel's weight; both take the pixel's cuts. Pixels side by side of one
// radius and field, uncut, are spread together.
template <typename Cell>
void SpreadPolygonRow(const cpu::Image& image, int y, int xBegin, int xEnd, cpu::Sink<Cell>& sink) {
  const cpu::PolygonTable& table = *image.polygon;
  const int cy = y + sink.padding();
  SideBySide<Cell> run;
  const auto spreadRun = [&] {
    if (run.count == 0) return;
    const int cx = run.x + sink.padding();
    const cpu::PolygonEntry& entry = table.At(y, run.n);
    AddRuns(sink, entry.runs, entry.count, cx, cy, run.near, run.values, run.count);
    if (run.blends) {
      const cpu::PolygonEntry& next = table.At(y, run.n + 1);
      AddRuns(sink, next.runs, next.count, cx, cy, run.near, run.nextValues, run.count);
    }
    run.count = 0;
    run.blends = false;
  };
  for (int x = xBegin; x < xEnd; ++x) {
    const float coc = image.SpreadCoc(x, y);
    const float radius = cpu::ClampedFractionalRadius(coc, sink.maxRadius());
    const int n = static_cast<int>(radius);
    const float t = radius - static_cast<float>(n);
    const float* rgba = image.Color(x, y);
    const bool near = sink.IsNear(coc);
    const uint8_t* cuts = image.CutsOf(x, y);
    cpu::SpreadFill(sink, x, y, rgba, near, cuts != nullptr);
    if (IsCut(cuts, n, near) || (t > 0.0f && IsCut(cuts, n + 1, near))) {
      spreadRun();  // the pixels after this one are not beside those before
      const int cx = x + sink.padding();
      SpreadCutPolygon(sink, table, cx, cy, y, n, 1.0f - t, rgba, near,
                       cpu::CutExtents(cuts, n + 1, near));
      if (t > 0.0f)
        SpreadCutPolygon(sink, table, cx, cy, y, n + 1, t, rgba, near,
                         cpu::CutExtents(cuts, n + 2, near));
      continue;
    }
    if (run.count == kMostSideBySide || (run.count > 0 && (n != run.n || near != run.near)))
      spreadRun();
    if (run.count == 0) {
      run.x = x;
      run.n = n;
      run.near = near;
    }
    const int i = run.count++;
    run.values[i] = sink.MakeValue(
        rgba, sink.scaleFactor() * (1.0f - t) / static_cast<float>(table.At(y, n).pixels));
    run.nextValues[i] = {};
    if (t > 0.0f) {
      run.nextValues[i] = sink.MakeValue(
          rgba, sink.scaleFactor() * t / static_cast<float>(table.At(y, n + 1).pixels));
      run.blends = true;
    }
  }
  spreadRun();
}

}  // namespace

template <typename Cell>
void SpreadPolygonPixels(cpu::Image image, const cpu::Units& units, cpu::Sink<Cell> sink) {
  for (int y = units.yBegin; y < units.yEnd; ++y)
    SpreadPolygonRow(image, y, units.xBegin, units.xEnd, sink);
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
