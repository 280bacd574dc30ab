// Divides each image pixel's colour sums (and alpha's) by its weight sum and
// writes the mean encoded with a gamma of 1/2.2, or with LUMISK_LINEAR as
// linear light.
#include "resolve.hlsli"
#include "sums.hlsli"

RWStructuredBuffer<GridElement> intermediate : register(u0);
RWTexture2D<float4> resultColor : register(u2);

[numthreads(8, 8, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int2 pixel = int2(id.xy);
  if (pixel.x >= sourceResolution.x || pixel.y >= sourceResolution.y) return;

  int2 element = pixel + padding;
  Sums sums = LOAD_SUMS(intermediate, uint(element.y * bufferResolution.x + element.x));
  // No footprint reached the pixel with any weight: black, not a division by zero.
  if (HasNoWeight(sums)) {
    resultColor[id.xy] = NoWeight();
    return;
  }
  Totals total = SumsToFloats(sums);
  resultColor[id.xy] = Encoded(total.color / total.weight);
}
