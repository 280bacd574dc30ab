#include "footprint_octagon.h"

#include <array>
#include <cmath>

#include "cpu_spread.h"
#include "lumisk.h"

namespace ORBIQ {
namespace {

bool Inside(const OctagonExtent& octagon, uint32_t x, uint32_t y) {
  return x <= octagon.b && y <= octagon.b && x + y <= octagon.a + octagon.b;
}

// The octagon of each whole radius a pixel's blend may take, worked out once:
// the CPU engine visits each pixel a few times.
struct Octagon {
  int a, b;
  float pixels;
};

const std::array<Octagon, LUMISK_MAX_RADIUS + 2> kOctagons = [] {
  std::array<Octagon, LUMISK_MAX_RADIUS + 2> octagons;
  for (uint32_t n = 0; n < octagons.size(); ++n)
    octagons[n] = {int(OctagonFor(n).a), int(OctagonFor(n).b), float(OctagonPixels(n))};
  return octagons;
}();

// SpreadOctagon of kernels/SpreadOctagonCS.hlsl: share of the pixel's weight,
// flat over the octagon of radius n around the cell (cx, cy), as the twelve
// deltas of its edges in the grids of their directions.
template <typename Cell>
void SpreadOctagon(cpu::Sink<Cell>& sink, int cx, int cy, int n, float share, const float* rgba,
                   bool near) {
  const Octagon& octagon = kOctagons[size_t(n)];
  const int a = octagon.a, b = octagon.b, cut = b - a;
  // The four rows its edges start and end on.
  if (!sink.Owns(cy - b) && !sink.Owns(cy - a) && !sink.Owns(cy + a + 1) && !sink.Owns(cy + b + 1))
    return;
  const auto top = sink.RowAt(cy - b), upper = sink.RowAt(cy - a), lower = sink.RowAt(cy + a + 1),
             bottom = sink.RowAt(cy + b + 1);
  const cpu::Value<Cell> value = sink.MakeValue(rgba, sink.scaleFactor() * share / octagon.pixels);
  const cpu::Value<Cell> minus = cpu::Negated(value);
  // Each edge is a delta and its opposite further down the edge's line.
  const int upright = sink.SlotOf(0, near), downRight = sink.SlotOf(1, near),
            downLeft = sink.SlotOf(2, near);
  sink.AddEdge(upright, cx - b, upper, cx - b, lower, value);
  sink.AddEdge(upright, cx + b + 1, upper, cx + b + 1, lower, minus);
  if (cut == 0) return;  // a square: its slanted edges have no length
  sink.AddEdge(downRight, cx + 1 - b, lower, cx + 1 - a, bottom, value);
  sink.AddEdge(downRight, cx + a + 1, top, cx + b + 1, upper, minus);
  sink.AddEdge(downLeft, cx - a, top, cx - b, upper, value);
  sink.AddEdge(downLeft, cx + b, lower, cx + a, bottom, minus);
}

// One straight piece of a cut octagon's boundary (AddBoundary of
// kernels/SpreadOctagonCS.hlsl): rows first to last of the line through
// (x, first) moving dir columns a row, as an edge of its direction's grid.
template <typename Cell>
void AddBoundary(cpu::Sink<Cell>& sink, bool near, int cx, int cy, int x, int first, int last,
                 int dir, const cpu::Value<Cell>& value) {
  if (first > last) return;
  const int s = sink.SlotOf(dir == 0 ? 0 : dir > 0 ? 1 : 2, near);
  sink.AddEdge(s, cx + x, cy + first, cx + x + dir * (last - first + 1), cy + last + 1, value);
}

// SpreadCutOctagon: the octagon of radius n with its extents clamped, its
// diagonal edges kept, share of the uncut octagon's weight on each pixel.
template <typename Cell>
void SpreadCutOctagon(cpu::Sink<Cell>& sink, int cx, int cy, int n, float share, const float* rgba,
                      bool near, const cpu::Extents& cut) {
  const Octagon& octagon = kOctagons[size_t(n)];
  const int a = octagon.a, b = octagon.b;
  const int top = -cut.up, bottom = cut.down;
  // Every piece starts and ends within the rows the cut octagon covers.
  if (!sink.OwnsAnyOf(cy + top, cy + bottom + 1)) return;
  const cpu::Value<Cell> value = sink.MakeValue(rgba, sink.scaleFactor() * share / octagon.pixels);
  const cpu::Value<Cell> minus = cpu::Negated(value);
  // The left side: rows within a + b - left of the centre upright at -left.
  int upright = a + b - cut.left;
  AddBoundary(sink, near, cx, cy, -(a + b + std::max(-b, top)), std::max(-b, top),
              std::min(-upright - 1, bottom), -1, value);
  AddBoundary(sink, near, cx, cy, -cut.left, std::max(-upright, top), std::min(upright, bottom), 0,
              value);
  AddBoundary(sink, near, cx, cy, -(a + b - std::max(upright + 1, top)), std::max(upright + 1, top),
              std::min(b, bottom), 1, value);
  // The right side, one past where each row ends.
  upright = a + b - cut.right;
  AddBoundary(sink, near, cx, cy, a + b + std::max(-b, top) + 1, std::max(-b, top),
              std::min(-upright - 1, bottom), 1, minus);
  AddBoundary(sink, near, cx, cy, cut.right + 1, std::max(-upright, top), std::min(upright, bottom),
              0, minus);
  AddBoundary(sink, near, cx, cy, a + b - std::max(upright + 1, top) + 1,
              std::max(upright + 1, top), std::min(b, bottom), -1, minus);
}

// A radius n + t blends the octagons of n and n + 1.
template <typename Cell>
void SpreadOctagonPixel(const cpu::Image& image, int x, int y, cpu::Sink<Cell>& sink) {
  const float coc = image.SpreadCoc(x, y);
  const float radius = cpu::ClampedFractionalRadius(coc, sink.maxRadius());
  const int n = static_cast<int>(radius);
  const float t = radius - static_cast<float>(n);
  const float* rgba = image.Color(x, y);
  const int cx = x + sink.padding(), cy = y + sink.padding();
  const bool near = sink.IsNear(coc);
  if (const uint8_t* cuts = image.CutsOf(x, y)) {
    // Both octagons of the blend take the same cuts.
    const auto extentOf = [](int whole) { return kOctagons[size_t(whole)].b; };
    SpreadCutOctagon(sink, cx, cy, n, 1.0f - t, rgba, near,
                     cpu::CutExtents(cuts, extentOf(n), near));
    if (t > 0.0f)
      SpreadCutOctagon(sink, cx, cy, n + 1, t, rgba, near,
                       cpu::CutExtents(cuts, extentOf(n + 1), near));
    cpu::SpreadFill(sink, x, y, rgba, near, true);
    return;
  }
  SpreadOctagon(sink, cx, cy, n, 1.0f - t, rgba, near);
  if (t > 0.0f) SpreadOctagon(sink, cx, cy, n + 1, t, rgba, near);
  cpu::SpreadFill(sink, x, y, rgba, near);
}

}  // namespace

template <typename Cell>
void SpreadOctagonPixels(cpu::Image image, const cpu::Units& units, cpu::Sink<Cell> sink) {
  cpu::ForEachUnit(units, 1, [&](int x, int y) { SpreadOctagonPixel(image, x, y, sink); });
}
#define LUMISK_INSTANTIATE(Cell) \
  template void SpreadOctagonPixels(cpu::Image, const cpu::Units&, cpu::Sink<Cell>);
LUMISK_FOR_EACH_CELLS(LUMISK_INSTANTIATE)
#undef LUMISK_INSTANTIATE

OctagonExtent OctagonFor(uint32_t n) {
  // In single precision and truncated, as the kernel computes it.
  const float r = static_cast<float>(n) + 0.5f;
  return {static_cast<uint32_t>(r * 0.38268343f), static_cast<uint32_t>(r * 0.92387953f)};
}

uint32_t OctagonPixels(uint32_t n) {
  const OctagonExtent octagon = OctagonFor(n);
  const uint32_t side = 2 * octagon.b + 1, cut = octagon.b - octagon.a;
  return side * side - 2 * cut * (cut + 1);
}

// A pixel's two octagons add at most (1 - t) V(n) + t V(n + 1), each rounded
// up by half a unit, and V shrinks as n grows: V of the smallest radius that
// covers the offset, plus one, bounds them.
double MostOctagonAddsAt(uint32_t x, uint32_t y, const Radii& radii, double scaled) {
  for (uint32_t n = 0; n < radii.size(); ++n)
    if (radii[n] && Inside(OctagonFor(n), x, y))
      return RoundedUp(scaled / static_cast<double>(OctagonPixels(n))) + 1.0;
  return 0.0;
}

// Each of a pixel's octagons takes a share of at most 1 of V(n), largest at
// the smallest radius.
double LargestOctagonValue(const Radii& radii, double scaled) {
  for (uint32_t n = 0; n < radii.size(); ++n)
    if (radii[n]) return RoundedUp(scaled / static_cast<double>(OctagonPixels(n)));
  return 0.0;
}

int OctagonCutExtent(float radius) {
  return static_cast<int>(OctagonFor(static_cast<uint32_t>(radius)).b);
}

double OctagonRimWeight(uint32_t maxRadius, int32_t scaleExponent) {
  // In single precision, like the kernels: f = 2^e / pixels.
  return std::nearbyint(std::ldexp(1.0f, scaleExponent) /
                        static_cast<float>(OctagonPixels(maxRadius)));
}

}  // namespace ORBIQ
