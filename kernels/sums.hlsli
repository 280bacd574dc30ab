// How a grid cell holds its red, green, blue and weight sums. By default four
// wrapping 32-bit integers in one element; with LUMISK_SUMS64 four 64-bit
// two's-complement integers, their low words in the cell's first element and
// their high words in the second. Shader model 5 has no 64-bit integers, so
// the 64-bit sums are added word by word with the carry.
#ifndef LUMISK_SUMS_HLSLI
#define LUMISK_SUMS_HLSLI

#include "common.hlsli"

#ifdef LUMISK_SUMS64

typedef uint4 GridElement;
struct Sums {
  uint4 lo;
  uint4 hi;
};
static const uint kElementsPerCell = 2;

// The sums of the cell at `cell` of a grid of GridElement.
#define LOAD_SUMS(grid, cell) MakeSums((grid)[2 * (cell)], (grid)[2 * (cell) + 1])
#define STORE_SUMS(grid, cell, sums) \
  {                                  \
    (grid)[2 * (cell)] = (sums).lo;  \
    (grid)[2 * (cell) + 1] = (sums).hi; \
  }

Sums MakeSums(uint4 lo, uint4 hi) {
  Sums sums;
  sums.lo = lo;
  sums.hi = hi;
  return sums;
}

// Wraps modulo 2^64, as 64-bit integer addition does.
Sums AddSums(Sums a, Sums b) {
  Sums sum;
  sum.lo = a.lo + b.lo;
  sum.hi = a.hi + b.hi + uint4(sum.lo < a.lo);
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

float4 SumsToFloats(Sums sums) {
  return float4(WordsToFloat(sums.lo.x, sums.hi.x), WordsToFloat(sums.lo.y, sums.hi.y),
                WordsToFloat(sums.lo.z, sums.hi.z), WordsToFloat(sums.lo.w, sums.hi.w));
}

#else

typedef AccumElement GridElement;
typedef AccumElement Sums;
static const uint kElementsPerCell = 1;

#define LOAD_SUMS(grid, cell) ((grid)[(cell)])
#define STORE_SUMS(grid, cell, sums) \
  { (grid)[(cell)] = (sums); }

Sums AddSums(Sums a, Sums b) {
  return a + b;
}

bool HasNoWeight(Sums sums) {
  return sums.w == 0;
}

float4 SumsToFloats(Sums sums) {
  return float4(sums);
}

#endif

#endif
