// What PatternCS writes into element i for a seed: the host side of the kernel.
#pragma once

#include "layer_test.h"

inline Int4 PatternElement(int32_t i, int32_t seed) {
  return {i, i * 7919 + seed, ~i, seed};
}
