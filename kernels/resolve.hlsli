// What the resolves share: the output encoding of a pixel's mean colour.
#ifndef LUMISK_RESOLVE_HLSLI
#define LUMISK_RESOLVE_HLSLI

// The mean as linear light with LUMISK_LINEAR, else |mean|^(1/2.2); alpha
// as it is with LUMISK_ALPHA, in either encoding, else 1.
float4 Encoded(float4 mean) {
#ifdef LUMISK_LINEAR
  float3 color = mean.rgb;
#else
  float3 color = exp2(log2(abs(mean.rgb)) * asfloat(0x3EE8BA2Fu));
#endif
#ifdef LUMISK_ALPHA
  return float4(color, mean.a);
#else
  return float4(color, 1.0f);
#endif
}

// What a pixel that no footprint reached with any weight comes out as: black,
// opaque without alpha and with alpha nothing at all.
float4 NoWeight() {
#ifdef LUMISK_ALPHA
  return float4(0.0f, 0.0f, 0.0f, 0.0f);
#else
  return float4(0.0f, 0.0f, 0.0f, 1.0f);
#endif
}

#endif
