// Texel loads by integer coordinate at mip level 0: one thread per texel of a
// 3 x 3 texture writes what the four-channel and the one-channel texture hold.
Texture2D<float4> tColor : register(t0);
Texture2D<float> tSingle : register(t1);
RWStructuredBuffer<float4> loaded : register(u0);  // two elements per texel

[numthreads(3, 3, 1)] void main(uint3 id : SV_DispatchThreadID) {
  uint texel = id.y * 3 + id.x;
  loaded[texel * 2 + 0] = tColor.Load(int3(id.xy, 0));
  loaded[texel * 2 + 1] = float4(tSingle.Load(int3(id.xy, 0)), 0.0f, 0.0f, 0.0f);
}
