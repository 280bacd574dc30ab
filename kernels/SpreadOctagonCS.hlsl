// Spread pass of the octagon footprint: one thread per pixel. The octagon's
// indicator, differenced once along x, lives only on its six slanted and
// upright edges; each edge is two point deltas in the grid of its direction,
// which a running sum along that direction grows back into the edge:
// upright edges in u0 (summed down), edges running down and right in u1,
// edges running down and left in u2. A running sum along the rows of all
// three then fills the octagon.
#include "spread.hlsli"

RWStructuredBuffer<GridElement> downRight : LUMISK_UAV(LUMISK_SLOT_GRID_B);
RWStructuredBuffer<GridElement> downLeft : LUMISK_UAV(LUMISK_SLOT_GRID_C);
#ifdef LUMISK_LAYERED
RWStructuredBuffer<GridElement> nearDownRight : LUMISK_UAV(LUMISK_SLOT_NEAR_GRID_B);
RWStructuredBuffer<GridElement> nearDownLeft : LUMISK_UAV(LUMISK_SLOT_NEAR_GRID_C);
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
void SpreadOctagon(int2 cell, int n, float share, float4 color, bool near) {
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

#ifdef LUMISK_CUTS
// One straight piece of the octagon's boundary, differenced along the rows:
// rows first to last of the line through (x, first) that moves `dir` columns
// a row, held by the grid of its direction as `sign` at its start and -sign
// one row past its end. Nothing for an empty piece.
void AddBoundary(bool near, int2 cell, int x, int first, int last, int dir, int sign,
                 FixedPoint value) {
  if (first > last) return;
  int2 start = cell + int2(x, first);
  int2 end = cell + int2(x + dir * (last - first + 1), last + 1);
  if (dir == 0) {
    AddDelta(near, start, sign, value);
    AddDelta(near, end, -sign, value);
  } else if (dir > 0) {
    AddDownRightDelta(near, start, sign, value);
    AddDownRightDelta(near, end, -sign, value);
  } else {
    AddDownLeftDelta(near, start, sign, value);
    AddDownLeftDelta(near, end, -sign, value);
  }
}

// The octagon of radius n with its extents clamped to (right, left, down,
// up), its edges along the diagonals kept, share of the uncut octagon's
// weight on each of its pixels. Row y of it runs from x = -min(left, a + b -
// |y|) to min(right, a + b - |y|), for y from -up to down: each side a
// diagonal, an upright piece and a diagonal, at most twelve deltas.
void SpreadCutOctagon(int2 cell, int n, float share, float4 color, bool near, int4 extents) {
  int2 extent = OctagonExtent(n);
  int a = extent.x, b = extent.y, cut = b - a;
  int side = 2 * b + 1;
  int pixels = side * side - 2 * cut * (cut + 1);
  FixedPoint value = FixedPointValue(color, scale_factor * share / float(pixels));
  int right = extents.x, left = extents.y, top = -extents.w, bottom = extents.z;

  // The left side, where each row starts: rows within a + b - left of the
  // centre are upright at -left, the others on the diagonals.
  int upright = a + b - left;
  AddBoundary(near, cell, -(a + b + max(-b, top)), max(-b, top), min(-upright - 1, bottom), -1, 1,
              value);
  AddBoundary(near, cell, -left, max(-upright, top), min(upright, bottom), 0, 1, value);
  AddBoundary(near, cell, -(a + b - max(upright + 1, top)), max(upright + 1, top), min(b, bottom),
              1, 1, value);
  // The right side, one past where each row ends.
  upright = a + b - right;
  AddBoundary(near, cell, a + b + max(-b, top) + 1, max(-b, top), min(-upright - 1, bottom), 1, -1,
              value);
  AddBoundary(near, cell, right + 1, max(-upright, top), min(upright, bottom), 0, -1, value);
  AddBoundary(near, cell, a + b - max(upright + 1, top) + 1, max(upright + 1, top), min(b, bottom),
              -1, -1, value);
}
#endif

[numthreads(8, 8, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int2 pixel = int2(id.xy);
  if (!InsideImage(pixel)) return;
  // A radius of n + t blends the octagons of n and n + 1, so that the blur
  // follows a smoothly varying coc without a ring at every whole radius.
  float coc = CocAt(pixel);
  float radius = ClampedFractionalRadius(coc);
  int n = int(radius);
  float t = radius - float(n);
  float4 color = tColor.Load(int3(pixel, 0));
  int2 cell = pixel + padding;
  bool near = IsNear(coc);
#ifdef LUMISK_CUTS
  // Both octagons of the blend take the same cuts.
  SpreadCutOctagon(cell, n, 1.0f - t, color, near, CutExtents(pixel, OctagonExtent(n).y, near));
  if (t > 0.0f)
    SpreadCutOctagon(cell, n + 1, t, color, near, CutExtents(pixel, OctagonExtent(n + 1).y, near));
#else
  SpreadOctagon(cell, n, 1.0f - t, color, near);
  if (t > 0.0f) SpreadOctagon(cell, n + 1, t, color, near);
#endif
  SpreadFill(pixel, color, near);
}
