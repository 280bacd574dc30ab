// Writes each thread's group id, id in its group, group index and dispatch id
// to its element, so that a test sees the groups the thread ran in.
RWStructuredBuffer<int4> elements : register(u0);

[numthreads(64, 1, 1)] void main(uint3 group : SV_GroupID, uint3 inGroup : SV_GroupThreadID,
                                 uint index : SV_GroupIndex, uint3 id : SV_DispatchThreadID) {
  elements[id.x] = int4(group.x, inGroup.x, index, id.x);
}
