// Spread pass of the block variant: one thread per 2x2 block. A block whose
// four pixels are all strongly blurred is spread once, as one pixel with their
// mean colour and largest radius; any other block spreads its pixels one by one.
#include "spread.hlsli"

SamplerState pointSampler : register(s0);

[numthreads(8, 8, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int2 topLeft = int2(id.xy) * 2;
  if (!InsideImage(topLeft)) return;

  // Gathers at the corner the four pixels share return them in the order lower
  // left, lower right, upper right, upper left; clamp addressing repeats the
  // last column or row where the image is odd-sized.
  float2 corner = (float2(topLeft) + 1.0f) * invSourceResolution;
#ifdef LUMISK_OCCLUSION
  // The same four pixels, clamped at the image's last column and row.
  int2 last = sourceResolution - 1;
  float4 coc = float4(CocAt(min(topLeft + int2(0, 1), last)), CocAt(min(topLeft + int2(1, 1), last)),
                      CocAt(min(topLeft + int2(1, 0), last)), CocAt(topLeft));
#else
  float4 coc = tCoc.GatherRed(pointSampler, corner);
#endif
  float4 red = tColor.GatherRed(pointSampler, corner);
  float4 green = tColor.GatherGreen(pointSampler, corner);
  float4 blue = tColor.GatherBlue(pointSampler, corner);
#ifdef LUMISK_ALPHA
  float4 alpha = tColor.GatherAlpha(pointSampler, corner);
#else
  float4 alpha = float4(0.0f, 0.0f, 0.0f, 0.0f);
#endif

  float4 blurred = float4(abs(coc) > 2.0f);
  float count = dot(blurred, blurred);
  // Blocks with a pixel in the near field are spread pixel by pixel, each into
  // its field; so is every block at MaxRadius() 0, where the merged footprint
  // would cover only one of its pixels.
  bool merged = count >= 3.9f && MaxRadius() >= 1 &&
                !(IsNear(coc.x) || IsNear(coc.y) || IsNear(coc.z) || IsNear(coc.w));
  float largest = max(max(abs(coc.x), abs(coc.y)), max(abs(coc.z), abs(coc.w)));
  // Only a merged block, all four pixels blurred, takes the mean: summed in
  // gather order as written, which the CPU engine follows.
  precise float4 total = ((float4(red.x, green.x, blue.x, alpha.x) +
                           float4(red.y, green.y, blue.y, alpha.y)) +
                          float4(red.z, green.z, blue.z, alpha.z)) +
                         float4(red.w, green.w, blue.w, alpha.w);
  float4 mean = total / count;

  // A merged block is one spread from its top-left pixel, the last in gather
  // order; any other block spreads its four pixels in gather order. One loop
  // serves both, so that a device running lanes in lockstep runs the spread
  // once for a merged block instead of both branches under masks.
  const int2 offsets[4] = {int2(0, 1), int2(1, 1), int2(1, 0), int2(0, 0)};
  for (int i = merged ? 3 : 0; i < 4; ++i) {
    int2 pixel = topLeft + offsets[i];
    // Each image pixel is spread exactly once: the clamped copies read beyond
    // an odd-sized image are skipped.
    if (!InsideImage(pixel)) continue;
    float4 color = merged ? mean : float4(red[i], green[i], blue[i], alpha[i]);
    bool near = IsNear(coc[i]);
    SpreadTent(pixel, ClampedRadius(merged ? largest : coc[i]), color, near);
    SpreadFill(pixel, color, near);
  }
}
