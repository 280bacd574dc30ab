// The first pass of occlusion: every pixel's signed coc, a bright pixel's
// (a channel above 1) replaced by the nearest of its 3 x 3 neighbours' when
// that is more than 1 smaller. A light's edge pixel mixes the light with the
// wall behind it and has the wall's depth: it should blur with the light.
#include "occlusion.hlsli"

Texture2D<float4> tColor : register(t0);
Texture2D<float> tCoc : register(t1);

[numthreads(8, 8, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int2 pixel = int2(id.xy);
  if (pixel.x >= sourceResolution.x || pixel.y >= sourceResolution.y) return;
  float coc = tCoc.Load(int3(pixel, 0));
  float3 color = tColor.Load(int3(pixel, 0)).rgb;
  if (max(max(color.r, color.g), color.b) > 1.0f) {
    // NaNs never compare smaller, so they are never taken.
    float nearest = coc;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int2 neighbour = pixel + int2(dx, dy);
        if (any(neighbour < 0) || any(neighbour >= sourceResolution)) continue;
        float other = tCoc.Load(int3(neighbour, 0));
        if (other < nearest) nearest = other;
      }
    if (nearest < coc - 1.0f) coc = nearest;
  }
  occlusion[ImagePixels() + PixelIndex(pixel)] = float4(coc, 0.0f, 0.0f, 0.0f);
}
