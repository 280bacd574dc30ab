// The fixed-point scale the benchmarks run each precision at.
#pragma once

#include <cstdint>

#include "lumisk.h"

namespace bench {

// 28 at 32 bits: a radius-64 tent (f = 2^28 / 65^4, about 15) still carries
// weight and colours in [0, 1] cannot overflow at radius 0. At 64 bits, the
// exponent the lumisk tool picks by default for a frame whose pixels may take
// every radius up to maxRadius with channels in [0, 1]: the largest whose
// sums and spread values cannot overflow. The scale matters for timing at 64
// bits, since a high word whose addition comes to nothing is skipped.
int32_t ScaleExponentFor(const ORBIQ::LUMISK_OPTIONS& options, uint32_t maxRadius);

}  // namespace bench
