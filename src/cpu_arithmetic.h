// The kernels' arithmetic in C++, operation for operation, for the CPU
// engine: the same single-precision steps in the same order, so that every
// fixed-point value, every sum and every linear output equals the kernels'.
// Each function names the kernel code it follows (kernels/spread.hlsli,
// kernels/sums.hlsli, kernels/resolve.hlsli). The sources that include this
// file are compiled without floating-point contraction (src/CMakeLists.txt).
#pragma once

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <cmath>

#include "constants.h"
#include "cpu_cells.h"

// Every 64-bit x86 processor has SSE2.
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define LUMISK_CPU_SSE2 1
#endif

namespace ORBIQ::cpu {

inline uint32_t BitsOf(float x) {
  uint32_t bits;
  memcpy(&bits, &x, sizeof bits);
  return bits;
}

inline float FloatOf(uint32_t bits) {
  float x;
  memcpy(&x, &bits, sizeof x);
  return x;
}

inline bool IsNaN(float x) {
  return (BitsOf(x) & 0x7FFFFFFFu) > 0x7F800000u;
}

// round of the kernels: to the nearest integer, halves to even, as
// nearbyint in the default rounding mode does, without its library call:
// below 2^23 adding and taking away 2^23 rounds; at and above it every float
// is whole, and infinities and NaNs pass as they are.
inline float RoundToNearestEven(float x) {
  constexpr float kWhole = 8388608.0f;  // 2^23
  const float magnitude = std::fabs(x);
  if (!(magnitude < kWhole)) return x;
  return std::copysign((magnitude + kWhole) - kWhole, x);
}

// ClampedRadius: |coc| truncated and clamped to maxRadius, a NaN 0.
inline int ClampedRadius(float coc, int maxRadius) {
  const uint32_t magnitude = BitsOf(coc) & 0x7FFFFFFFu;
  if (magnitude > 0x7F800000u) return 0;
  return static_cast<int>(std::min(FloatOf(magnitude), static_cast<float>(maxRadius)));
}

// ClampedFractionalRadius: the same with its fraction kept.
inline float ClampedFractionalRadius(float coc, int maxRadius) {
  const uint32_t magnitude = BitsOf(coc) & 0x7FFFFFFFu;
  if (magnitude > 0x7F800000u) return 0.0f;
  return std::min(FloatOf(magnitude), static_cast<float>(maxRadius));
}

// SaturateToInt: round to nearest even, saturate at the int32 limits, NaN 0;
// as two's-complement words, in which the 32-bit sums wrap.
inline uint32_t SaturateToInt(float x) {
  if (IsNaN(x)) return 0;
  const float r = RoundToNearestEven(x);
  if (r >= 2147483648.0f) return 0x7FFFFFFFu;
  if (r <= -2147483648.0f) return 0x80000000u;
  return static_cast<uint32_t>(static_cast<int32_t>(r));
}

// RoundSaturated of the 64-bit kernels: round to nearest even, NaN 0,
// magnitudes beyond 2^61 - 2^37 to it; as two's-complement words.
inline uint64_t RoundSaturated(float x) {
  if (IsNaN(x)) return 0;
  const float r = std::clamp(RoundToNearestEven(x), -kLargestValue64, kLargestValue64);
  return static_cast<uint64_t>(static_cast<int64_t>(r));
}

// FixedPointValue: a pixel's colour and unit weight times f, and its alpha
// times f where the cells hold it, in the words of their sums.
template <typename Cell>
struct Value {
  typename Cell::Word channels[Cell::kLanes];
};

// A cell's sums added to, or taken from, at once: its first four in one or
// two vector operations where the compiler has vector types, else one by one,
// and alpha's after them.
#if defined(__GNUC__)
template <typename Word>
struct LanesOf {
  typedef Word type __attribute__((vector_size(4 * sizeof(Word))));
};

template <typename Cell>
inline void AddLanes(typename Cell::Word* cell, const Value<Cell>& value) {
  typename LanesOf<typename Cell::Word>::type sums, addend;
  memcpy(&sums, cell, sizeof sums);
  memcpy(&addend, value.channels, sizeof addend);
  sums += addend;
  memcpy(cell, &sums, sizeof sums);
  if constexpr (Cell::kAlpha) cell[4] += value.channels[4];
}

template <typename Cell>
inline void SubtractLanes(typename Cell::Word* cell, const Value<Cell>& value) {
  typename LanesOf<typename Cell::Word>::type sums, subtrahend;
  memcpy(&sums, cell, sizeof sums);
  memcpy(&subtrahend, value.channels, sizeof subtrahend);
  sums -= subtrahend;
  memcpy(cell, &sums, sizeof sums);
  if constexpr (Cell::kAlpha) cell[4] -= value.channels[4];
}

// cell += value times factor, lane by lane, wrapping as the sums wrap.
template <typename Cell>
inline void AddScaledLanes(typename Cell::Word* cell, const Value<Cell>& value,
                           typename Cell::Word factor) {
  typename LanesOf<typename Cell::Word>::type sums, addend;
  memcpy(&sums, cell, sizeof sums);
  memcpy(&addend, value.channels, sizeof addend);
  sums += addend * factor;
  memcpy(cell, &sums, sizeof sums);
  if constexpr (Cell::kAlpha) cell[4] += value.channels[4] * factor;
}
#else
template <typename Cell>
inline void AddLanes(typename Cell::Word* cell, const Value<Cell>& value) {
  const Value<Cell> v = value;
  for (int c = 0; c < Cell::kLanes; ++c) cell[c] += v.channels[c];
}

template <typename Cell>
inline void SubtractLanes(typename Cell::Word* cell, const Value<Cell>& value) {
  const Value<Cell> v = value;
  for (int c = 0; c < Cell::kLanes; ++c) cell[c] -= v.channels[c];
}

template <typename Cell>
inline void AddScaledLanes(typename Cell::Word* cell, const Value<Cell>& value,
                           typename Cell::Word factor) {
  const Value<Cell> v = value;
  for (int c = 0; c < Cell::kLanes; ++c) cell[c] += v.channels[c] * factor;
}
#endif

// Every lane of the value negated, wrapping.
template <typename Cell>
inline Value<Cell> Negated(const Value<Cell>& value) {
  Value<Cell> minus;
  for (int c = 0; c < Cell::kLanes; ++c)
    minus.channels[c] = typename Cell::Word{0} - value.channels[c];
  return minus;
}

#if defined(LUMISK_CPU_SSE2)
// The four lanes of FixedPointValue at once: the colour and the unit weight
// times f, each rounded to the nearest integer, halves to even, as
// RoundToNearestEven rounds, with a NaN as 0.
inline __m128 RoundedLanes(const float* rgb, float f) {
  const __m128 scaled = _mm_mul_ps(_mm_setr_ps(rgb[0], rgb[1], rgb[2], 1.0f), _mm_set1_ps(f));
  const __m128 sign = _mm_set1_ps(-0.0f), whole = _mm_set1_ps(8388608.0f);  // 2^23
  const __m128 magnitude = _mm_andnot_ps(sign, scaled);
  const __m128 fractional = _mm_cmplt_ps(magnitude, whole);  // false for NaNs and infinities
  const __m128 rounded =
      _mm_or_ps(_mm_sub_ps(_mm_add_ps(magnitude, whole), whole), _mm_and_ps(sign, scaled));
  const __m128 either =
      _mm_or_ps(_mm_and_ps(fractional, rounded), _mm_andnot_ps(fractional, scaled));
  return _mm_and_ps(either, _mm_cmpord_ps(scaled, scaled));
}

inline Value<Cells32> FixedPointValue32(const float* rgb, float f) {
  const __m128 rounded = RoundedLanes(rgb, f);
  // Whole floats convert exactly; from 2^31 up the conversion gives
  // 0x80000000, which SaturateToInt leaves only to -2^31 and below.
  const __m128i converted = _mm_cvttps_epi32(rounded);
  const __m128i high = _mm_castps_si128(_mm_cmpge_ps(rounded, _mm_set1_ps(2147483648.0f)));
  const __m128i saturated = _mm_or_si128(_mm_andnot_si128(high, converted),
                                         _mm_and_si128(high, _mm_set1_epi32(0x7FFFFFFF)));
  Value<Cells32> value;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(value.channels), saturated);
  return value;
}

inline Value<Cells64> FixedPointValue64(const float* rgb, float f) {
  const __m128 clamped = _mm_min_ps(_mm_max_ps(RoundedLanes(rgb, f), _mm_set1_ps(-kLargestValue64)),
                                    _mm_set1_ps(kLargestValue64));
  // Each lane to a 64-bit integer, then two lanes to a register: the value's
  // additions load it sixteen bytes at a time, which eight-byte stores
  // could not hand on.
  const auto lane = [&](int c) {
    const __m128 moved = c == 0   ? clamped
                         : c == 1 ? _mm_shuffle_ps(clamped, clamped, 1)
                         : c == 2 ? _mm_shuffle_ps(clamped, clamped, 2)
                                  : _mm_shuffle_ps(clamped, clamped, 3);
    return static_cast<int64_t>(_mm_cvtss_f32(moved));
  };
  Value<Cells64> value;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(value.channels), _mm_set_epi64x(lane(1), lane(0)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(value.channels + 2),
                   _mm_set_epi64x(lane(3), lane(2)));
  return value;
}
#else
inline Value<Cells32> FixedPointValue32(const float* rgb, float f) {
  return {{SaturateToInt(rgb[0] * f), SaturateToInt(rgb[1] * f), SaturateToInt(rgb[2] * f),
           SaturateToInt(f)}};
}

inline Value<Cells64> FixedPointValue64(const float* rgb, float f) {
  return {{RoundSaturated(rgb[0] * f), RoundSaturated(rgb[1] * f), RoundSaturated(rgb[2] * f),
           RoundSaturated(f)}};
}
#endif

// FixedPointValue for the cells: of the colour rgba[0..2] and, where the
// cells hold alpha, rgba[3] after the weight.
template <typename Cell>
inline Value<Cell> FixedPointValue(const float* rgba, float f) {
  const auto first = [&] {
    if constexpr (sizeof(typename Cell::Word) == 8)
      return FixedPointValue64(rgba, f);
    else
      return FixedPointValue32(rgba, f);
  }();
  if constexpr (!Cell::kAlpha) {
    return first;
  } else {
    Value<Cell> value;
    memcpy(value.channels, first.channels, sizeof first.channels);
    if constexpr (sizeof(typename Cell::Word) == 8)
      value.channels[4] = RoundSaturated(rgba[3] * f);
    else
      value.channels[4] = SaturateToInt(rgba[3] * f);
    return value;
  }
}

// SumsToFloats: a sum as the nearest float, one conversion.
inline float SumToFloat(uint32_t sum) {
  return static_cast<float>(static_cast<int32_t>(sum));
}

inline float SumToFloat(uint64_t sum) {
  return static_cast<float>(static_cast<int64_t>(sum));
}

// Encoded in gamma: |mean|^(1/2.2) as a base-2 logarithm, a product and an
// exponential. The library's exp2 and log2 are not the device's: this one
// agrees within a relative 1e-6, the linear encoding bit for bit.
inline float GammaEncoded(float mean) {
  return std::exp2(std::log2(std::fabs(mean)) * FloatOf(0x3EE8BA2Fu));
}

}  // namespace ORBIQ::cpu
