// Declarations shared by every kernel. Params must match src/params.h.
#ifndef LUMISK_COMMON_HLSLI
#define LUMISK_COMMON_HLSLI

#include "constants.h"

cbuffer Params : register(b0) {
  int2 sourceResolution;     // image size in pixels
  float2 invSourceResolution;
  int2 bufferResolution;     // accumulation grid as this pass sees it (columns, rows)
  float scale_factor;        // fixed-point scale of every spread value
  int padding;               // border around the image in the accumulation grid
  int4 bartlettData[9];      // tent taps (dx, dy, k, 0)
  int4 boxBartlettData[4];   // box taps (dx, dy, k, 0)
};

// One accumulation element: red, green, blue and weight sums, wrapping int32.
typedef int4 AccumElement;

// The radius the grid was padded for. Clamping to it keeps every tap of every
// kernel inside its grid row and inside the grid.
int MaxRadius() { return padding - kPaddingBeyondRadius; }

// |coc| truncated and clamped to MaxRadius(). The clamp is done in float and a
// NaN is caught by its bits, so no out-of-range float reaches the conversion,
// whose result differs between platforms.
int ClampedRadius(float coc) {
  uint magnitude = asuint(coc) & 0x7FFFFFFFu;
  if (magnitude > 0x7F800000u) return 0;
  return int(min(asfloat(magnitude), float(MaxRadius())));
}

// |coc| clamped to MaxRadius() with its fraction kept; a NaN is 0.
float ClampedFractionalRadius(float coc) {
  uint magnitude = asuint(coc) & 0x7FFFFFFFu;
  if (magnitude > 0x7F800000u) return 0.0f;
  return min(asfloat(magnitude), float(MaxRadius()));
}

#endif
