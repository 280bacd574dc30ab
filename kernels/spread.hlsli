// What the three spread kernels share: their resources and the rules that turn
// one pixel into signed integer deltas in the accumulation grid.
#ifndef LUMISK_SPREAD_HLSLI
#define LUMISK_SPREAD_HLSLI

#include "common.hlsli"

Texture2D<float4> tColor : register(t0);
Texture2D<float> tCoc : register(t1);
RWStructuredBuffer<AccumElement> intermediate : register(u0);

// The radius the grid was padded for. Clamping to it keeps every tap of every
// kernel inside its grid row and inside the grid.
int MaxRadius() { return padding - 2; }

// |coc| truncated and clamped to MaxRadius(). The clamp is done in float and a
// NaN is caught by its bits, so no out-of-range float reaches the conversion,
// whose result differs between platforms.
int ClampedRadius(float coc) {
  uint magnitude = asuint(coc) & 0x7FFFFFFFu;
  if (magnitude > 0x7F800000u) return 0;
  return int(min(asfloat(magnitude), float(MaxRadius())));
}

// Round to nearest even, then convert with saturation at the int32 limits and
// NaN to 0, spelled out so that every platform agrees.
int SaturateToInt(float x) {
  if ((asuint(x) & 0x7FFFFFFFu) > 0x7F800000u) return 0;
  float r = round(x);
  if (r >= 2147483648.0f) return 0x7FFFFFFF;
  if (r <= -2147483648.0f) return int(0x80000000u);
  return int(r);
}

// The fixed-point value of a pixel: colour and unit weight times f.
AccumElement FixedPointValue(float3 color, float f) {
  return int4(SaturateToInt(color.r * f), SaturateToInt(color.g * f),
              SaturateToInt(color.b * f), SaturateToInt(f));
}

void AddDelta(int2 position, AccumElement delta) {
  uint index = uint(position.y * bufferResolution.x + position.x);
  InterlockedAdd(intermediate[index].x, delta.x);
  InterlockedAdd(intermediate[index].y, delta.y);
  InterlockedAdd(intermediate[index].z, delta.z);
  InterlockedAdd(intermediate[index].w, delta.w);
}

// Nine second-difference deltas that two running sums per direction grow into
// a tent of half-width c centred on the pixel's element.
void SpreadTent(int2 pixel, int c, float3 color) {
  int R = c + 1;
  float q = float(R);
  q = q * q;
  q = q * q;
  AccumElement value = FixedPointValue(color, scale_factor / q);
  int2 centre = pixel + padding + 1;
  for (int t = 0; t < 9; ++t) {
    int4 tap = bartlettData[t];
    AddDelta(centre + tap.xy * R, tap.z * value);
  }
}

// Four first-difference deltas that one running sum per direction grows into
// a (2c + 1)-wide box on the pixel's element.
void SpreadBox(int2 pixel, int c, float3 color) {
  AccumElement value = FixedPointValue(color, scale_factor / float(2 * c + 1));
  int2 origin = pixel + padding;
  for (int t = 0; t < 4; ++t) {
    int4 tap = boxBartlettData[t];
    AddDelta(origin + tap.xy * c + int2(tap.xy > 0), tap.z * value);
  }
}

bool InsideImage(int2 pixel) {
  return pixel.x < sourceResolution.x && pixel.y < sourceResolution.y;
}

#endif
