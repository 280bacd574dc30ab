// The spreads the CPU engine's footprints share, as kernels/spread.hlsli
// defines them: each pixel's deltas, offered to a band's sink.
#pragma once

#include "cpu_sink.h"

namespace ORBIQ::cpu {

// SpreadTent: nine second-difference deltas that two running sums per
// direction grow into a tent of half-width c centred on the pixel's element.
template <typename Word>
void SpreadTent(Sink<Word>& sink, int x, int y, int c, const float* rgb, bool near) {
  const int R = c + 1;
  const int cx = x + sink.padding() + 1, cy = y + sink.padding() + 1;
  if (!sink.Owns(cy - R) && !sink.Owns(cy) && !sink.Owns(cy + R)) return;
  float q = static_cast<float>(R);
  q = q * q;
  q = q * q;
  const Value<Word> value = sink.MakeValue(rgb, sink.scaleFactor() / q);
  const int s = sink.SlotOf(0, near);
  constexpr int kTaps[3] = {1, -2, 1};
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      sink.Add(s, cx + dx * R, cy + dy * R, kTaps[dx + 1] * kTaps[dy + 1], value);
}

// The four first-difference deltas of a box of side 2c + 1 on the element of
// pixel (x, y) into the slot.
template <typename Word>
void AddBoxDeltas(Sink<Word>& sink, int s, int x, int y, int c, const Value<Word>& value) {
  const int ox = x + sink.padding(), oy = y + sink.padding();
  sink.Add(s, ox - c, oy - c, 1, value);
  sink.Add(s, ox + c + 1, oy - c, -1, value);
  sink.Add(s, ox - c, oy + c + 1, -1, value);
  sink.Add(s, ox + c + 1, oy + c + 1, 1, value);
}

// SpreadBox: a box of side 2c + 1 with V = colour x 2^e / side, or in the near
// field / side^2, a unit weight like every other footprint's.
template <typename Word>
void SpreadBox(Sink<Word>& sink, int x, int y, int c, const float* rgb, bool near) {
  const int oy = y + sink.padding();
  if (!sink.Owns(oy - c) && !sink.Owns(oy + c + 1)) return;
  const float side = static_cast<float>(2 * c + 1);
  const float f = near ? sink.scaleFactor() / (side * side) : sink.scaleFactor() / side;
  AddBoxDeltas(sink, sink.SlotOf(0, near), x, y, c, sink.MakeValue(rgb, f));
}

// SpreadFill: in near and far fields, a flat box of maxRadius around every far
// pixel, which the resolve reads where the far field has no weight.
template <typename Word>
void SpreadFill(Sink<Word>& sink, int x, int y, const float* rgb, bool near) {
  if (!sink.layered() || near) return;
  const int c = sink.maxRadius();
  const int oy = y + sink.padding();
  if (!sink.Owns(oy - c) && !sink.Owns(oy + c + 1)) return;
  const float side = static_cast<float>(2 * c + 1);
  AddBoxDeltas(sink, sink.FillSlot(), x, y, c,
               sink.MakeValue(rgb, sink.scaleFactor() / (side * side)));
}

}  // namespace ORBIQ::cpu
