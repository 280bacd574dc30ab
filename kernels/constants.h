// The facts the kernels and the library's C++ both rely on, written once:
// this file is HLSL and C++ at once, and both include it.
#ifndef LUMISK_CONSTANTS_H
#define LUMISK_CONSTANTS_H

#ifdef __cplusplus
#define LUMISK_CONSTANT(type, name, value) inline constexpr type name = value;
#define LUMISK_SHARED_FUNCTION inline constexpr
namespace ORBIQ {
#else
#define LUMISK_CONSTANT(type, name, value) static const type name = value;
#define LUMISK_SHARED_FUNCTION
#endif

// Pixels by their signed coc: near at kNearCoc and in front of it, in focus
// from there to kFocusCocBehind behind the focus plane, far beyond it; a NaN
// is far.
LUMISK_CONSTANT(float, kNearCoc, -1.0f)
LUMISK_CONSTANT(float, kFocusCocBehind, 3.0f)

LUMISK_SHARED_FUNCTION bool IsNearCoc(float coc) {
  return coc <= kNearCoc;
}
LUMISK_SHARED_FUNCTION bool IsFocusCoc(float coc) {
  return coc > kNearCoc && coc < kFocusCocBehind;
}

// The grids pad the image on every side by the radius they are made for and
// this many cells more, so that no tap of a footprint of that radius leaves
// its grid row: padding = maxRadius + kPaddingBeyondRadius.
LUMISK_CONSTANT(int, kPaddingBeyondRadius, 2)

// The largest magnitude of a fixed-point value with 64-bit sums: 2^61 - 2^37,
// the largest float below 2^61, so that a delta of a tap's weight of at most
// 4 stays inside 64 bits.
LUMISK_CONSTANT(float, kLargestValue64, 2305842871774740480.0f)

#ifdef __cplusplus
}  // namespace ORBIQ
#endif
#undef LUMISK_CONSTANT
#undef LUMISK_SHARED_FUNCTION

// The compute stage's UAV slots as a spread binds them: a footprint's grids A,
// B and C from u0; in near and far fields the near field's copies three slots
// up, the far field's fill and, with occlusion, the occlusion buffer. Written
// as numbers, so that LUMISK_UAV can make registers of them.
#define LUMISK_SLOT_GRID_A 0
#define LUMISK_SLOT_GRID_B 1
#define LUMISK_SLOT_GRID_C 2
#define LUMISK_SLOT_NEAR_GRID_A 3
#define LUMISK_SLOT_NEAR_GRID_B 4
#define LUMISK_SLOT_NEAR_GRID_C 5
#define LUMISK_SLOT_FILL 6
#define LUMISK_SLOT_OCCLUSION 7

// register(u<slot>) of a slot above.
#define LUMISK_UAV_REGISTER(slot) register(u##slot)
#define LUMISK_UAV(slot) LUMISK_UAV_REGISTER(slot)

#endif
