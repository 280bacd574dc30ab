// The spreads the CPU engine's footprints share, as kernels/spread.hlsli
// defines them: each pixel's deltas, offered to a band's sink.
#pragma once

#include <algorithm>
#include <cmath>

#include "cpu_sink.h"

namespace ORBIQ::cpu {

// Calls spread(x, y) for every unit, row by row, `step` pixels apart.
template <typename Spread>
inline void ForEachUnit(const Units& units, int step, Spread spread) {
  for (int y = units.yBegin; y < units.yEnd; y += step)
    for (int x = units.xBegin; x < units.xEnd; x += step) spread(x, y);
}

// The nine deltas of SpreadTent below, of a pixel whose rows the band holds.
template <typename Cell>
void AddTentDeltas(Sink<Cell>& sink, int cx, int cy, int R, const float* rgba, bool near) {
  float q = static_cast<float>(R);
  q = q * q;
  q = q * q;
  sink.AddSecondDifferences(sink.SlotOf(0, near), cx, cy, R,
                            sink.MakeValue(rgba, sink.scaleFactor() / q));
}

// SpreadTent: nine second-difference deltas that two running sums per
// direction grow into a tent of half-width c centred on the pixel's element.
// A pixel that puts none of its rows or columns in the sink leaves here.
template <typename Cell>
inline void SpreadTent(Sink<Cell>& sink, int x, int y, int c, const float* rgba, bool near) {
  const int R = c + 1;
  const int cx = x + sink.padding() + 1, cy = y + sink.padding() + 1;
  if ((sink.Owns(cy - R) || sink.Owns(cy) || sink.Owns(cy + R)) &&
      sink.HoldsAnyColumnOf(cx - R, cx + R))
    AddTentDeltas(sink, cx, cy, R, rgba, near);
}

// The four first-difference deltas of a box of side 2c + 1 on the element of
// pixel (x, y) into the slot.
template <typename Cell>
void AddBoxDeltas(Sink<Cell>& sink, int s, int x, int y, int c, const Value<Cell>& value) {
  const int ox = x + sink.padding(), oy = y + sink.padding();
  // Its two upright edges: +1 then -1 down the left one, -1 then +1 down the right.
  sink.AddEdge(s, ox - c, oy - c, ox - c, oy + c + 1, value);
  sink.AddEdge(s, ox + c + 1, oy - c, ox + c + 1, oy + c + 1, Negated(value));
}

// SpreadBox: a box of side 2c + 1 with V = colour x 2^e / side, or in the near
// field / side^2, a unit weight like every other footprint's.
template <typename Cell>
void SpreadBox(Sink<Cell>& sink, int x, int y, int c, const float* rgba, bool near) {
  const int ox = x + sink.padding(), oy = y + sink.padding();
  if (!sink.Owns(oy - c) && !sink.Owns(oy + c + 1)) return;
  if (!sink.HoldsAnyColumnOf(ox - c, ox + c + 1)) return;
  const float side = static_cast<float>(2 * c + 1);
  const float f = near ? sink.scaleFactor() / (side * side) : sink.scaleFactor() / side;
  AddBoxDeltas(sink, sink.SlotOf(0, near), x, y, c, sink.MakeValue(rgba, f));
}

// SpreadFill: in near and far fields, a flat box of maxRadius around every far
// pixel, which the resolve reads where the far field has no weight. Where
// cuts leave it in view (clampToOne) a light must not spread into it.
template <typename Cell>
void SpreadFill(Sink<Cell>& sink, int x, int y, const float* rgba, bool near,
                bool clampToOne = false) {
  if (!sink.layered() || near) return;
  const int c = sink.maxRadius();
  const int ox = x + sink.padding(), oy = y + sink.padding();
  if (!sink.Owns(oy - c) && !sink.Owns(oy + c + 1)) return;
  if (!sink.HoldsAnyColumnOf(ox - c, ox + c + 1)) return;
  const float side = static_cast<float>(2 * c + 1);
  const float clamped[4] = {std::fmin(rgba[0], 1.0f), std::fmin(rgba[1], 1.0f),
                            std::fmin(rgba[2], 1.0f), std::fmin(rgba[3], 1.0f)};
  AddBoxDeltas(sink, sink.FillSlot(), x, y, c,
               sink.MakeValue(clampToOne ? clamped : rgba, sink.scaleFactor() / (side * side)));
}

// The extents, right, left, down and up, of a footprint of the given extent
// on each side, as the pixel's cuts leave them (CutExtents of the kernels).
struct Extents {
  int right, left, down, up;
};

inline Extents CutExtents(const uint8_t* cuts, int extent, bool near) {
  if (!cuts || near) return {extent, extent, extent, extent};
  return {std::min(extent, int(cuts[0])), std::min(extent, int(cuts[1])),
          std::min(extent, int(cuts[2])), std::min(extent, int(cuts[3]))};
}

// SpreadCutBox: the far box of half-width c cut to the extents.
template <typename Cell>
void SpreadCutBox(Sink<Cell>& sink, int x, int y, int c, const float* rgba, const Extents& cut) {
  const int ox = x + sink.padding(), oy = y + sink.padding();
  if (!sink.Owns(oy - cut.up) && !sink.Owns(oy + cut.down + 1)) return;  // its only rows
  if (!sink.HoldsAnyColumnOf(ox - cut.left, ox + cut.right + 1)) return;
  const float side = static_cast<float>(2 * c + 1);
  const Value<Cell> value = sink.MakeValue(rgba, sink.scaleFactor() / side);
  const int s = sink.SlotOf(0, false);
  sink.AddEdge(s, ox - cut.left, oy - cut.up, ox - cut.left, oy + cut.down + 1, value);
  sink.AddEdge(s, ox + cut.right + 1, oy - cut.up, ox + cut.right + 1, oy + cut.down + 1,
               Negated(value));
}

}  // namespace ORBIQ::cpu
