// Spread pass of the octagon footprint: one thread per pixel. The octagon's
// indicator, differenced once along x, lives only on its six slanted and
// upright edges; each edge is two point deltas in the grid of its direction,
// which a running sum along that direction grows back into the edge:
// upright edges in u0 (summed down), edges running down and right in u1,
// edges running down and left in u2. A running sum along the rows of all
// three then fills the octagon.
#include "spread.hlsli"

RWStructuredBuffer<GridElement> downRight : register(u1);
RWStructuredBuffer<GridElement> downLeft : register(u2);
#ifdef LUMISK_LAYERED
RWStructuredBuffer<GridElement> nearDownRight : register(u4);
RWStructuredBuffer<GridElement> nearDownLeft : register(u5);
#endif

LUMISK_DEFINE_FIELD_DELTA(AddDownRightDelta, downRight, nearDownRight)
LUMISK_DEFINE_FIELD_DELTA(AddDownLeftDelta, downLeft, nearDownLeft)

// The octagon of a whole radius n, as (a, b): vertices at (+-a, +-b) and
// (+-b, +-a), those of the regular octagon inscribed in the circle of radius
// n + 0.5, rounded in to whole pixels.
int2 OctagonExtent(int n) {
  float r = float(n) + 0.5f;
  return int2(r * 0.38268343f, r * 0.92387953f);
}

// Adds share of the pixel's weight, spread flat over the octagon of radius n
// around the pixel's cell.
void SpreadOctagon(int2 cell, int n, float share, float3 color, bool near) {
  int2 extent = OctagonExtent(n);
  int a = extent.x, b = extent.y, cut = b - a;
  int side = 2 * b + 1;
  int pixels = side * side - 2 * cut * (cut + 1);  // the square less four corners
  FixedPoint value = FixedPointValue(color, scale_factor * share / float(pixels));

  AddDelta(near, cell + int2(-b, -a), 1, value);
  AddDelta(near, cell + int2(-b, a + 1), -1, value);
  AddDelta(near, cell + int2(b + 1, -a), -1, value);
  AddDelta(near, cell + int2(b + 1, a + 1), 1, value);
  if (cut == 0) return;  // a square: its slanted edges have no length
  AddDownRightDelta(near, cell + int2(1 - b, a + 1), 1, value);
  AddDownRightDelta(near, cell + int2(1 - a, b + 1), -1, value);
  AddDownRightDelta(near, cell + int2(a + 1, -b), -1, value);
  AddDownRightDelta(near, cell + int2(b + 1, -a), 1, value);
  AddDownLeftDelta(near, cell + int2(-a, -b), 1, value);
  AddDownLeftDelta(near, cell + int2(-b, -a), -1, value);
  AddDownLeftDelta(near, cell + int2(b, a + 1), -1, value);
  AddDownLeftDelta(near, cell + int2(a, b + 1), 1, value);
}

[numthreads(8, 8, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int2 pixel = int2(id.xy);
  if (!InsideImage(pixel)) return;
  // A radius of n + t blends the octagons of n and n + 1, so that the blur
  // follows a smoothly varying coc without a ring at every whole radius.
  float coc = tCoc.Load(int3(pixel, 0));
  float radius = ClampedFractionalRadius(coc);
  int n = int(radius);
  float t = radius - float(n);
  float3 color = tColor.Load(int3(pixel, 0)).rgb;
  int2 cell = pixel + padding;
  bool near = IsNear(coc);
  SpreadOctagon(cell, n, 1.0f - t, color, near);
  if (t > 0.0f) SpreadOctagon(cell, n + 1, t, color, near);
  SpreadFill(pixel, color, near);
}
