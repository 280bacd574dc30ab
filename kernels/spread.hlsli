// What the spread kernels share: their resources and the rules that turn one
// pixel into signed integer deltas in the accumulation grids.
#ifndef LUMISK_SPREAD_HLSLI
#define LUMISK_SPREAD_HLSLI

#include "sums.hlsli"

Texture2D<float4> tColor : register(t0);
Texture2D<float> tCoc : register(t1);
RWStructuredBuffer<GridElement> intermediate : LUMISK_UAV(LUMISK_SLOT_GRID_A);

#ifdef LUMISK_OCCLUSION
#include "occlusion.hlsli"

// The signed coc a pixel is spread with: a light's edge given the light's.
float CocAt(int2 pixel) { return AdjustedCoc(pixel); }

// The extents, right, left, down and up, of a footprint of the given extent
// on each side, as its cuts leave them; a near pixel is never cut.
int4 CutExtents(int2 pixel, int extent, bool near) {
#ifdef LUMISK_CUTS
  if (!near) {
    float4 cuts = occlusion[PixelIndex(pixel)];
    return min(int4(extent, extent, extent, extent), int4(round(cuts)));
  }
#endif
  return int4(extent, extent, extent, extent);
}
#else
float CocAt(int2 pixel) { return tCoc.Load(int3(pixel, 0)); }
#endif

// A pixel's fixed-point value: its colour and unit weight times f in v (red,
// green, blue, weight), with LUMISK_ALPHA its alpha times f in a.
#ifdef LUMISK_SUMS64

// Integers held exactly in floats. Their magnitude stays below 2^61, so that
// a tap's weight of at most 4 keeps a delta inside 64 bits.
struct FixedPoint {
  float4 v;
#ifdef LUMISK_ALPHA
  float a;
#endif
};

// Round to nearest even, NaN to 0, magnitudes beyond 2^61 to the largest float below it.
float RoundSaturated(float x) {
  if ((asuint(x) & 0x7FFFFFFFu) > 0x7F800000u) return 0.0f;
  return clamp(round(x), -kLargestValue64, kLargestValue64);
}

FixedPoint FixedPointValue(float4 color, float f) {
  FixedPoint value;
  value.v = float4(RoundSaturated(color.r * f), RoundSaturated(color.g * f),
                   RoundSaturated(color.b * f), RoundSaturated(f));
#ifdef LUMISK_ALPHA
  value.a = RoundSaturated(color.a * f);
#endif
  return value;
}

// An integer-valued float of magnitude below 2^63 as its two's-complement
// low and high words: the magnitude splits exactly, the sign is applied in integers.
uint2 SplitWords(float value) {
  float magnitude = abs(value);
  float high = floor(magnitude * (1.0f / 4294967296.0f));
  uint lo = uint(magnitude - high * 4294967296.0f);
  uint hi = uint(high);
  if (value < 0.0f) {
    hi = ~hi + (lo == 0u ? 1u : 0u);
    lo = 0u - lo;
  }
  return uint2(lo, hi);
}

// The low word takes the addition first; the original value it returns shows
// whether it wrapped, and the high word then takes its part and the carry. It
// is skipped when that comes to nothing, as it mostly does for small deltas.
#define LUMISK_ADD_WORDS(grid, index, words, c)                                \
  {                                                                            \
    uint original;                                                             \
    InterlockedAdd((grid)[(index)].c, (words).x, original);                    \
    uint high = (words).y + (original + (words).x < original ? 1u : 0u);       \
    if (high != 0u) InterlockedAdd((grid)[(index) + 1u].c, high);              \
  }

#ifdef LUMISK_ALPHA
#define LUMISK_ADD_ALPHA_WORDS(grid, index, k, value) \
  LUMISK_ADD_WORDS(grid, index, SplitWords(float(k) * (value).a), a)
#else
#define LUMISK_ADD_ALPHA_WORDS(grid, index, k, value)
#endif

// Defines `void name##AtCell(uint cell, int k, FixedPoint value)`, which adds
// k times value to a cell of grid, and `void name(int2 position, ...)`, which
// adds it to the cell at position.
#define LUMISK_DEFINE_ADD_DELTA(name, grid)                                 \
  void name##AtCell(uint cell, int k, FixedPoint value) {                   \
    float4 delta = float(k) * value.v;                                      \
    uint index = 2u * cell;                                                 \
    LUMISK_ADD_WORDS(grid, index, SplitWords(delta.r), x)                   \
    LUMISK_ADD_WORDS(grid, index, SplitWords(delta.g), y)                   \
    LUMISK_ADD_WORDS(grid, index, SplitWords(delta.b), z)                   \
    LUMISK_ADD_WORDS(grid, index, SplitWords(delta.a), w)                   \
    LUMISK_ADD_ALPHA_WORDS(grid, index, k, value)                           \
  }                                                                         \
  void name(int2 position, int k, FixedPoint value) {                       \
    name##AtCell(uint(position.y * bufferResolution.x + position.x), k, value); \
  }

#else

struct FixedPoint {
  AccumElement v;
#ifdef LUMISK_ALPHA
  int a;
#endif
};

// Round to nearest even, then convert with saturation at the int32 limits and
// NaN to 0, spelled out so that every platform agrees.
int SaturateToInt(float x) {
  if ((asuint(x) & 0x7FFFFFFFu) > 0x7F800000u) return 0;
  float r = round(x);
  if (r >= 2147483648.0f) return 0x7FFFFFFF;
  if (r <= -2147483648.0f) return int(0x80000000u);
  return int(r);
}

FixedPoint FixedPointValue(float4 color, float f) {
  FixedPoint value;
  value.v = int4(SaturateToInt(color.r * f), SaturateToInt(color.g * f),
                 SaturateToInt(color.b * f), SaturateToInt(f));
#ifdef LUMISK_ALPHA
  value.a = SaturateToInt(color.a * f);
#endif
  return value;
}

#ifdef LUMISK_ALPHA
#define LUMISK_ADD_ALPHA(grid, index, k, value) InterlockedAdd(grid[index].a, k * (value).a);
#else
#define LUMISK_ADD_ALPHA(grid, index, k, value)
#endif

// Defines `void name##AtCell(uint cell, int k, FixedPoint value)`, which adds
// k times value, wrapping, to a cell of grid, and `void name(int2 position,
// ...)`, which adds it to the cell at position.
#define LUMISK_DEFINE_ADD_DELTA(name, grid)                                 \
  void name##AtCell(uint index, int k, FixedPoint value) {                  \
    AccumElement delta = k * value.v;                                       \
    InterlockedAdd(grid[index].x, delta.x);                                 \
    InterlockedAdd(grid[index].y, delta.y);                                 \
    InterlockedAdd(grid[index].z, delta.z);                                 \
    InterlockedAdd(grid[index].w, delta.w);                                 \
    LUMISK_ADD_ALPHA(grid, index, k, value)                                 \
  }                                                                         \
  void name(int2 position, int k, FixedPoint value) {                       \
    name##AtCell(uint(position.y * bufferResolution.x + position.x), k, value); \
  }

#endif

#ifdef LUMISK_LAYERED

// Near and far fields: the far field's grids are bound where one field's are,
// the near field's three slots above them, and the far field's fill after them.
RWStructuredBuffer<GridElement> nearIntermediate : LUMISK_UAV(LUMISK_SLOT_NEAR_GRID_A);
RWStructuredBuffer<GridElement> fillIntermediate : LUMISK_UAV(LUMISK_SLOT_FILL);

// Defines `void name(bool near, int2 position, int k, FixedPoint value)`,
// which adds into farGrid or, for a pixel of the near field, into nearGrid.
#define LUMISK_DEFINE_FIELD_DELTA(name, farGrid, nearGrid)             \
  LUMISK_DEFINE_ADD_DELTA(name##Far, farGrid)                          \
  LUMISK_DEFINE_ADD_DELTA(name##Near, nearGrid)                        \
  void name(bool near, int2 position, int k, FixedPoint value) {       \
    if (near)                                                          \
      name##Near(position, k, value);                                  \
    else                                                               \
      name##Far(position, k, value);                                   \
  }                                                                    \
  void name##AtCell(bool near, uint cell, int k, FixedPoint value) {   \
    if (near)                                                          \
      name##NearAtCell(cell, k, value);                                \
    else                                                               \
      name##FarAtCell(cell, k, value);                                 \
  }

LUMISK_DEFINE_ADD_DELTA(AddFillDelta, fillIntermediate)

// The near field is the pixels in front of the focus plane.
bool IsNear(float coc) { return IsNearCoc(coc); }

// The far field's fill: a flat box of MaxRadius() around every far pixel, which
// the resolve reads only where the far field itself has no weight.
void SpreadFill(int2 pixel, float4 color, bool near) {
  if (near) return;
  int c = MaxRadius();
  float side = float(2 * c + 1);
#ifdef LUMISK_CUTS
  // Where cuts leave the fill in view, a light must not spread into it.
  color = min(color, float4(1.0f, 1.0f, 1.0f, 1.0f));
#endif
  FixedPoint value = FixedPointValue(color, scale_factor / (side * side));
  int2 origin = pixel + padding;
  for (int t = 0; t < 4; ++t) {
    int4 tap = boxBartlettData[t];
    AddFillDelta(origin + tap.xy * c + int2(tap.xy > 0), tap.z, value);
  }
}

#else

// One field: every delta goes to farGrid, and no pixel is near.
#define LUMISK_DEFINE_FIELD_DELTA(name, farGrid, nearGrid)             \
  LUMISK_DEFINE_ADD_DELTA(name##Far, farGrid)                          \
  void name(bool near, int2 position, int k, FixedPoint value) {       \
    name##Far(position, k, value);                                     \
  }                                                                    \
  void name##AtCell(bool near, uint cell, int k, FixedPoint value) {   \
    name##FarAtCell(cell, k, value);                                   \
  }

bool IsNear(float coc) { return false; }
void SpreadFill(int2 pixel, float4 color, bool near) {}

#endif

LUMISK_DEFINE_FIELD_DELTA(AddDelta, intermediate, nearIntermediate)

// Nine second-difference deltas that two running sums per direction grow into
// a tent of half-width c centred on the pixel's element.
void SpreadTent(int2 pixel, int c, float4 color, bool near) {
  int R = c + 1;
  float q = float(R);
  q = q * q;
  q = q * q;
  FixedPoint value = FixedPointValue(color, scale_factor / q);
  int2 centre = pixel + padding + 1;
  for (int t = 0; t < 9; ++t) {
    int4 tap = bartlettData[t];
    AddDelta(near, centre + tap.xy * R, tap.z, value);
  }
}

// Four first-difference deltas that one running sum per direction grows into
// a (2c + 1)-wide box on the pixel's element.
void SpreadBox(int2 pixel, int c, float4 color, bool near) {
  float side = float(2 * c + 1);
  // In the near field a box carries a unit weight, as every other footprint
  // does, so that the field's weight measures how much of a pixel it covers.
  FixedPoint value = FixedPointValue(color, near ? scale_factor / (side * side)
                                                 : scale_factor / side);
  int2 origin = pixel + padding;
  for (int t = 0; t < 4; ++t) {
    int4 tap = boxBartlettData[t];
    AddDelta(near, origin + tap.xy * c + int2(tap.xy > 0), tap.z, value);
  }
}

#ifdef LUMISK_CUTS
// The box of half-width c cut to the extents (right, left, down, up).
void SpreadCutBox(int2 pixel, int c, float4 color, bool near, int4 extents) {
  float side = float(2 * c + 1);
  FixedPoint value = FixedPointValue(color, scale_factor / side);
  int2 origin = pixel + padding;
  AddDelta(near, origin + int2(-extents.y, -extents.w), 1, value);
  AddDelta(near, origin + int2(extents.x + 1, -extents.w), -1, value);
  AddDelta(near, origin + int2(-extents.y, extents.z + 1), -1, value);
  AddDelta(near, origin + int2(extents.x + 1, extents.z + 1), 1, value);
}
#endif

bool InsideImage(int2 pixel) {
  return pixel.x < sourceResolution.x && pixel.y < sourceResolution.y;
}

#endif
