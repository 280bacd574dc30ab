// The polygon footprint's last pass: one running sum along each row of the
// sum of its planes, written into the first plane in place, where the
// resolve reads it.
#include "sums.hlsli"
#include "polygon.hlsli"

RWStructuredBuffer<GridElement> planes : register(u0);

[numthreads(64, 1, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int row = int(id.x);
  if (row >= bufferResolution.y) return;

  uint columns = uint(bufferResolution.x);
  uint rowStart = uint(row) * columns;
  Sums sum = LOAD_SUMS(planes, rowStart);
  for (int plane = 1; plane < polygonPlanes; ++plane)
    sum = AddSums(sum, LOAD_SUMS(planes, uint(plane * planeCells) + rowStart));
  STORE_SUMS(planes, rowStart, sum);
  for (uint column = 1; column < columns; ++column) {
    uint cell = rowStart + column;
    sum = AddSums(sum, LOAD_SUMS(planes, cell));
    for (int p = 1; p < polygonPlanes; ++p)
      sum = AddSums(sum, LOAD_SUMS(planes, uint(p * planeCells) + cell));
    STORE_SUMS(planes, cell, sum);
  }
}
