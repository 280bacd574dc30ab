#include "common.hlsli"

[numthreads(8, 8, 1)] void main(uint3 id : SV_DispatchThreadID) {}
