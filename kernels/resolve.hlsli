// What the resolves share: the output encoding of a pixel's mean colour.
#ifndef LUMISK_RESOLVE_HLSLI
#define LUMISK_RESOLVE_HLSLI

// The mean as linear light with LUMISK_LINEAR, else |mean|^(1/2.2); alpha 1.
float4 Encoded(float3 mean) {
#ifdef LUMISK_LINEAR
  return float4(mean, 1.0f);
#else
  return float4(exp2(log2(abs(mean)) * asfloat(0x3EE8BA2Fu)), 1.0f);
#endif
}

#endif
