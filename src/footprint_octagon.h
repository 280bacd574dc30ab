// The octagon a whole radius n spreads over, shared by the footprint's bounds
// and the programs that check the kernels against it.
#pragma once

#include <stdint.h>

namespace ORBIQ {

// Vertices at (+-a, +-b) and (+-b, +-a), a <= b <= n: the regular octagon
// inscribed in the circle of radius n + 0.5, its vertices at 22.5 degrees from
// the axes rounded in to whole pixels. Of the rules tried against
// anti-aliased discs of radius n, this one came closest. Offset (x, y) is inside when |x| <= b, |y|
// <= b and |x| + |y| <= a + b.
struct OctagonExtent {
  uint32_t a;
  uint32_t b;
};

OctagonExtent OctagonFor(uint32_t n);

// The pixels inside it: the square of side 2b + 1 less its four corners of
// (b - a)(b - a + 1) / 2 pixels each.
uint32_t OctagonPixels(uint32_t n);

}  // namespace ORBIQ
