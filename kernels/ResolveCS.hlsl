// Divides each image pixel's colour sums by its weight sum and encodes the
// result with a gamma of 1/2.2.
#include "common.hlsli"

RWStructuredBuffer<AccumElement> intermediate : register(u0);
RWTexture2D<float4> resultColor : register(u2);

[numthreads(8, 8, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int2 pixel = int2(id.xy);
  if (pixel.x >= sourceResolution.x || pixel.y >= sourceResolution.y) return;

  int2 element = pixel + padding;
  AccumElement sums = intermediate[uint(element.y * bufferResolution.x + element.x)];
  // No footprint reached the pixel with any weight: black, not a division by zero.
  if (sums.w == 0) {
    resultColor[id.xy] = float4(0.0f, 0.0f, 0.0f, 1.0f);
    return;
  }
  float4 total = float4(sums);
  float3 mean = total.rgb / total.w;
  float3 encoded = exp2(log2(abs(mean)) * asfloat(0x3EE8BA2Fu));  // |mean|^(1/2.2)
  resultColor[id.xy] = float4(encoded, 1.0f);
}
