// Two nested running sums down each column of the input grid, written to the
// output grid transposed, so that the next pass walks the rows the same way.
#include "sums.hlsli"

RWStructuredBuffer<GridElement> intermediate : register(u0);
RWStructuredBuffer<GridElement> intermediate_transposed : register(u1);

[numthreads(64, 1, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int column = int(id.x);
  int columns = bufferResolution.x;
  uint rows = uint(bufferResolution.y);
  if (column >= columns) return;

  Sums value = LOAD_SUMS(intermediate, uint(column));
  Sums sum = value;
  Sums sumOfSums = value;
  uint lineStart = uint(column) * rows;
  for (uint row = 1; row < rows; ++row) {
    value = LOAD_SUMS(intermediate, row * uint(columns) + uint(column));
    sum = AddSums(sum, value);
    sumOfSums = AddSums(sumOfSums, sum);
    STORE_SUMS(intermediate_transposed, lineStart + row, sumOfSums);
  }
}
