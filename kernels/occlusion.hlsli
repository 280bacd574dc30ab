// Occlusion at depth edges: the buffer its passes share, at
// LUMISK_SLOT_OCCLUSION. For image
// pixel i (row-major) element i holds the four cuts of its far footprint
// (right, left, down, up, in pixels), which the scans write, and element
// pixels + i holds in .x its signed coc with a light's edge given the light's
// (AdjustCocCS), which every later pass reads in place of tCoc.
#ifndef LUMISK_OCCLUSION_HLSLI
#define LUMISK_OCCLUSION_HLSLI

#include "common.hlsli"

RWStructuredBuffer<float4> occlusion : LUMISK_UAV(LUMISK_SLOT_OCCLUSION);

// No blocker in a sweep's direction: a cut beyond any radius.
static const float kUncut = 65536.0f;

uint PixelIndex(int2 pixel) {
  return uint(pixel.y * sourceResolution.x + pixel.x);
}

uint ImagePixels() {
  return uint(sourceResolution.x * sourceResolution.y);
}

float AdjustedCoc(int2 pixel) {
  return occlusion[ImagePixels() + PixelIndex(pixel)].x;
}

#endif
