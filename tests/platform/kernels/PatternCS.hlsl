// Writes a pattern that depends on the element index and on a seed, so a copy
// of the buffer can be checked element by element and told apart from an
// earlier copy made with another seed.
cbuffer PatternSeed : register(b0) {
  int4 seed;
};

RWStructuredBuffer<int4> pattern : register(u0);

[numthreads(64, 1, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int i = int(id.x);
  pattern[id.x] = int4(i, i * 7919 + seed.x, ~i, seed.x);
}
