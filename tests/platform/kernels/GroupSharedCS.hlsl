// Each thread stores its dispatch id in group-shared memory and, after the
// group's barrier, writes the id of the thread mirrored in its group.
RWStructuredBuffer<int4> elements : register(u0);

groupshared uint ids[64];

[numthreads(64, 1, 1)] void main(uint index : SV_GroupIndex, uint3 id : SV_DispatchThreadID) {
  ids[index] = id.x;
  GroupMemoryBarrierWithGroupSync();
  elements[id.x] = int4(ids[63 - index], 0, 0, 0);
}
