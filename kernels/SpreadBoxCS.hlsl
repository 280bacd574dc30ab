// Spread pass of the box variant: one thread per pixel.
#include "spread.hlsli"

[numthreads(8, 8, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int2 pixel = int2(id.xy);
  if (!InsideImage(pixel)) return;
  float coc = CocAt(pixel);
  float4 color = tColor.Load(int3(pixel, 0));
  bool near = IsNear(coc);
#ifdef LUMISK_CUTS
  // A near pixel's box carries a unit weight: SpreadBox; a far one is cut.
  int c = ClampedRadius(coc);
  if (near)
    SpreadBox(pixel, c, color, near);
  else
    SpreadCutBox(pixel, c, color, near, CutExtents(pixel, c, near));
#else
  SpreadBox(pixel, ClampedRadius(coc), color, near);
#endif
  SpreadFill(pixel, color, near);
}
