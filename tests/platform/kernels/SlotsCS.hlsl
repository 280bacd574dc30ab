// Copies t1 into u1 with the tag added, and writes the tag into u2: slots
// other than 0, so binding at a start slot is exercised, and two outputs, so
// rebinding one slot can be seen to leave the other bound.
cbuffer Tag : register(b0) {
  int4 tag;
};

StructuredBuffer<int4> source : register(t1);
RWStructuredBuffer<int4> copied : register(u1);
RWStructuredBuffer<int4> tagged : register(u2);

[numthreads(64, 1, 1)] void main(uint3 id : SV_DispatchThreadID) {
  copied[id.x] = source[id.x] + tag;
  tagged[id.x] = tag;
}
