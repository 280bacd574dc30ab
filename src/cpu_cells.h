// What the CPU engine's grid cells hold: kLanes sums of Word each, red,
// green, blue and weight, then alpha where the frame blurs it, as the
// kernels' cells (kernels/sums.hlsli).
#pragma once

#include <stdint.h>

namespace ORBIQ::cpu {

template <typename WordType, int LaneCount>
struct Cells {
  using Word = WordType;
  static constexpr int kLanes = LaneCount;
  static constexpr bool kAlpha = LaneCount == 5;
};
using Cells32 = Cells<uint32_t, 4>;
using Cells64 = Cells<uint64_t, 4>;
using AlphaCells32 = Cells<uint32_t, 5>;
using AlphaCells64 = Cells<uint64_t, 5>;

}  // namespace ORBIQ::cpu

// Applies M to every kind of cells, for the templates instantiated for each.
#define LUMISK_FOR_EACH_CELLS(M) \
  M(::ORBIQ::cpu::Cells32)       \
  M(::ORBIQ::cpu::Cells64) M(::ORBIQ::cpu::AlphaCells32) M(::ORBIQ::cpu::AlphaCells64)
