// Running sums down each column of the input grid, written to the output grid
// transposed, so that the next pass walks the rows the same way: one sum for
// boxes, or with LUMISK_TWICE two nested ones for tents.
#include "sums.hlsli"

RWStructuredBuffer<GridElement> intermediate : register(u0);
RWStructuredBuffer<GridElement> intermediate_transposed : register(u1);

[numthreads(64, 1, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int column = int(id.x);
  int columns = bufferResolution.x;
  uint rows = uint(bufferResolution.y);
  if (column >= columns) return;

  Sums sum = LOAD_SUMS(intermediate, uint(column));
#ifdef LUMISK_TWICE
  Sums sumOfSums = sum;
#endif
  uint lineStart = uint(column) * rows;
  for (uint row = 1; row < rows; ++row) {
    sum = AddSums(sum, LOAD_SUMS(intermediate, row * uint(columns) + uint(column)));
#ifdef LUMISK_TWICE
    sumOfSums = AddSums(sumOfSums, sum);
    STORE_SUMS(intermediate_transposed, lineStart + row, sumOfSums);
#else
    STORE_SUMS(intermediate_transposed, lineStart + row, sum);
#endif
  }
}
