// Declarations shared by every kernel. Params must match src/params.h.
#ifndef LUMISK_COMMON_HLSLI
#define LUMISK_COMMON_HLSLI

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

#endif
