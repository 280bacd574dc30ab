// One running sum down each column of the input grid, written to the output
// grid transposed, so that the next pass walks the rows the same way.
#include "sums.hlsli"

RWStructuredBuffer<GridElement> intermediate : register(u0);
RWStructuredBuffer<GridElement> intermediate_transposed : register(u1);

[numthreads(64, 1, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int column = int(id.x);
  int columns = bufferResolution.x;
  uint rows = uint(bufferResolution.y);
  if (column >= columns) return;

  Sums sum = LOAD_SUMS(intermediate, uint(column));
  uint lineStart = uint(column) * rows;
  for (uint row = 1; row < rows; ++row) {
    sum = AddSums(sum, LOAD_SUMS(intermediate, row * uint(columns) + uint(column)));
    STORE_SUMS(intermediate_transposed, lineStart + row, sum);
  }
}
