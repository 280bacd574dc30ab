// Adds (i, 2i, 3i, 4i) to element i, so the result shows what the element held
// before this dispatch, for example the values of a clear.
RWStructuredBuffer<int4> elements : register(u0);

[numthreads(64, 1, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int i = int(id.x);
  elements[id.x] += int4(i, 2 * i, 3 * i, 4 * i);
}
