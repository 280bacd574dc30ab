// Spread pass of the tent variant: one thread per pixel.
#include "spread.hlsli"

[numthreads(8, 8, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int2 pixel = int2(id.xy);
  if (!InsideImage(pixel)) return;
  float coc = CocAt(pixel);
  float4 color = tColor.Load(int3(pixel, 0));
  bool near = IsNear(coc);
  SpreadTent(pixel, ClampedRadius(coc), color, near);
  SpreadFill(pixel, color, near);
}
