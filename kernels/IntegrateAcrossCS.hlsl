// The last pass of the octagon footprint: one running sum along each row of
// the sum of the three edge grids, written into u0 in place.
#include "sums.hlsli"

RWStructuredBuffer<GridElement> intermediate : register(u0);
RWStructuredBuffer<GridElement> downRight : register(u1);
RWStructuredBuffer<GridElement> downLeft : register(u2);

[numthreads(64, 1, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int row = int(id.x);
  if (row >= bufferResolution.y) return;

  uint columns = uint(bufferResolution.x);
  uint rowStart = uint(row) * columns;
  Sums sum = LOAD_SUMS(intermediate, rowStart);
  sum = AddSums(sum, LOAD_SUMS(downRight, rowStart));
  sum = AddSums(sum, LOAD_SUMS(downLeft, rowStart));
  STORE_SUMS(intermediate, rowStart, sum);
  for (uint column = 1; column < columns; ++column) {
    uint cell = rowStart + column;
    sum = AddSums(sum, LOAD_SUMS(intermediate, cell));
    sum = AddSums(sum, LOAD_SUMS(downRight, cell));
    sum = AddSums(sum, LOAD_SUMS(downLeft, cell));
    STORE_SUMS(intermediate, cell, sum);
  }
}
