// The float arithmetic the kernels rely on, one input per thread: conversion
// to int and uint (toward zero, saturating, NaN to 0), round (ties to even),
// and the base-2 logarithm and exponential.
StructuredBuffer<float4> inputs : register(t0);     // x: the value
RWStructuredBuffer<int4> converted : register(u0);  // int(x), int(round(x)), exact bits, uint(x)
RWStructuredBuffer<float4> powers : register(u1);   // log2(x), exp2(x)

[numthreads(64, 1, 1)] void main(uint3 id : SV_DispatchThreadID) {
  float x = inputs[id.x].x;
  converted[id.x] = int4(int(x), int(round(x)), asint(x), asint(uint(x)));
  powers[id.x] = float4(log2(x), exp2(x), 0.0f, 0.0f);
}
