// Writes every texel of a four-channel texture with values that name it.
cbuffer FillValue : register(b0) {
  float4 fill;  // x: added to every texel's first channel
};

RWTexture2D<float4> image : register(u0);

[numthreads(8, 8, 1)] void main(uint3 id : SV_DispatchThreadID) {
  image[id.xy] = float4(float(id.x) + fill.x, float(id.y), 1.0f, 2.0f);
}
