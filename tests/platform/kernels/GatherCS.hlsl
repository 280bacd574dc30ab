// Four-texel gathers at the normalised coordinates the host lists: one thread
// per coordinate writes the red, green and blue gathers of a four-channel
// texture and the red gather of a one-channel texture.
cbuffer GatherPoints : register(b0) {
  float4 points[64];  // xy: the coordinate
  uint pointCount;
};

Texture2D<float4> tColor : register(t0);
Texture2D<float> tSingle : register(t1);
SamplerState clampSampler : register(s0);
RWStructuredBuffer<float4> gathered : register(u0);

[numthreads(64, 1, 1)] void main(uint3 id : SV_DispatchThreadID) {
  if (id.x >= pointCount) return;
  float2 uv = points[id.x].xy;
  gathered[id.x * 4 + 0] = tColor.GatherRed(clampSampler, uv);
  gathered[id.x * 4 + 1] = tColor.GatherGreen(clampSampler, uv);
  gathered[id.x * 4 + 2] = tColor.GatherBlue(clampSampler, uv);
  gathered[id.x * 4 + 3] = tSingle.GatherRed(clampSampler, uv);
}
