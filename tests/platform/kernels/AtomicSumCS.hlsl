// Every thread of the grid adds values derived from its global index to the
// four components of the single element sums[0]. The host compares the totals
// with closed forms, so one lost, doubled or misnumbered addition shows.
RWStructuredBuffer<int4> sums : register(u0);

[numthreads(8, 8, 1)] void main(uint3 id : SV_DispatchThreadID) {
  // Row-major index over the 512 x 512 threads of a 64 x 64 group grid.
  uint index = id.y * 512 + id.x;
  InterlockedAdd(sums[0].x, 1);
  InterlockedAdd(sums[0].y, int(index));
  InterlockedAdd(sums[0].z, int(index * index));  // wraps past 2^32 on purpose
  InterlockedAdd(sums[0].w, -3);
}
