// Bandwidth probe: copies one buffer of accumulation elements into another,
// one element per thread, through the same structured views the kernels use.
cbuffer CopyParams : register(b0) {
  uint elementCount;
  uint rowElements;  // elements per row of the two-dimensional dispatch
};

RWStructuredBuffer<int4> source : register(u0);
RWStructuredBuffer<int4> destination : register(u1);

[numthreads(64, 1, 1)] void main(uint3 id : SV_DispatchThreadID) {
  uint index = id.y * rowElements + id.x;
  if (index < elementCount) destination[index] = source[index];
}
