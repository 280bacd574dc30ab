// How a grid cell holds its sums: red, green, blue and weight, and with
// LUMISK_ALPHA alpha after them, so that the weight keeps its place. By
// default wrapping 32-bit integers in one element; with LUMISK_SUMS64 64-bit
// two's-complement integers, their low words in the cell's first element and
// their high words in the second. Shader model 5 has no 64-bit integers, so
// the 64-bit sums are added word by word with the carry.
#ifndef LUMISK_SUMS_HLSLI
#define LUMISK_SUMS_HLSLI

#include "common.hlsli"

// Applies M to the name of every lane of a cell, in their order.
#ifdef LUMISK_ALPHA
#define LUMISK_LANES(M) M(x) M(y) M(z) M(w) M(a)
#else
#define LUMISK_LANES(M) M(x) M(y) M(z) M(w)
#endif

// A cell's sums as floats: the colour's (alpha's in .a with LUMISK_ALPHA, else
// 0) and the weight's.
struct Totals {
  float4 color;
  float weight;
};

#ifdef LUMISK_SUMS64

// One element: a word of each lane.
#ifdef LUMISK_ALPHA
struct GridElement {
  uint x;
  uint y;
  uint z;
  uint w;
  uint a;
};
#else
typedef uint4 GridElement;
#endif
struct Sums {
  GridElement lo;
  GridElement hi;
};
static const uint kElementsPerCell = 2;

// The sums of the cell at `cell` of a grid of GridElement.
#define LOAD_SUMS(grid, cell) MakeSums((grid)[2 * (cell)], (grid)[2 * (cell) + 1])
#define STORE_SUMS(grid, cell, sums) \
  {                                  \
    (grid)[2 * (cell)] = (sums).lo;  \
    (grid)[2 * (cell) + 1] = (sums).hi; \
  }

Sums MakeSums(GridElement lo, GridElement hi) {
  Sums sums;
  sums.lo = lo;
  sums.hi = hi;
  return sums;
}

// Wraps modulo 2^64, as 64-bit integer addition does.
Sums AddSums(Sums a, Sums b) {
  Sums sum;
#define LUMISK_ADD_LANE(c)                                       \
  sum.lo.c = a.lo.c + b.lo.c;                                    \
  sum.hi.c = a.hi.c + b.hi.c + (sum.lo.c < a.lo.c ? 1u : 0u);
  LUMISK_LANES(LUMISK_ADD_LANE)
#undef LUMISK_ADD_LANE
  return sum;
}

bool HasNoWeight(Sums sums) {
  return (sums.lo.w | sums.hi.w) == 0u;
}

// One 64-bit integer as the nearest float: its magnitude's top 32 bits, with a
// sticky bit for any bit below them, converted once, so that it rounds as a
// single conversion would.
float WordsToFloat(uint lo, uint hi) {
  bool negative = (hi >> 31) != 0u;
  if (negative) {
    hi = ~hi + (lo == 0u ? 1u : 0u);
    lo = 0u - lo;
  }
  float magnitude;
  if (hi == 0u) {
    magnitude = float(lo);
  } else {
    uint shift = 31u - firstbithigh(hi);
    uint top = shift == 0u ? hi : (hi << shift) | (lo >> (32u - shift));
    uint below = lo << shift;
    top |= below != 0u ? 1u : 0u;
    // Times 2^(32 - shift), exactly, built from its exponent bits.
    magnitude = float(top) * asfloat((127u + 32u - shift) << 23);
  }
  return negative ? -magnitude : magnitude;
}

#define LUMISK_LANE_TO_FLOAT(c) WordsToFloat(sums.lo.c, sums.hi.c)

#else

#ifdef LUMISK_ALPHA
struct GridElement {
  int x;
  int y;
  int z;
  int w;
  int a;
};
#else
typedef AccumElement GridElement;
#endif
typedef GridElement Sums;
static const uint kElementsPerCell = 1;

#define LOAD_SUMS(grid, cell) ((grid)[(cell)])
#define STORE_SUMS(grid, cell, sums) \
  { (grid)[(cell)] = (sums); }

Sums AddSums(Sums a, Sums b) {
  Sums sum;
#define LUMISK_ADD_LANE(c) sum.c = a.c + b.c;
  LUMISK_LANES(LUMISK_ADD_LANE)
#undef LUMISK_ADD_LANE
  return sum;
}

bool HasNoWeight(Sums sums) {
  return sums.w == 0;
}

#define LUMISK_LANE_TO_FLOAT(c) float(sums.c)

#endif

// Each sum as the nearest float.
Totals SumsToFloats(Sums sums) {
  Totals totals;
  totals.weight = LUMISK_LANE_TO_FLOAT(w);
#ifdef LUMISK_ALPHA
  totals.color = float4(LUMISK_LANE_TO_FLOAT(x), LUMISK_LANE_TO_FLOAT(y), LUMISK_LANE_TO_FLOAT(z),
                        LUMISK_LANE_TO_FLOAT(a));
#else
  totals.color = float4(LUMISK_LANE_TO_FLOAT(x), LUMISK_LANE_TO_FLOAT(y), LUMISK_LANE_TO_FLOAT(z),
                        0.0f);
#endif
  return totals;
}

#undef LUMISK_LANE_TO_FLOAT

#endif
