// Two nested running sums down each column of the input grid, written to the
// output grid transposed, so that the next pass walks the rows the same way.
#include "common.hlsli"

RWStructuredBuffer<AccumElement> intermediate : register(u0);
RWStructuredBuffer<AccumElement> intermediate_transposed : register(u1);

[numthreads(64, 1, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int column = int(id.x);
  int columns = bufferResolution.x;
  uint rows = uint(bufferResolution.y);
  if (column >= columns) return;

  AccumElement value = intermediate[column];
  AccumElement sum = value;
  AccumElement sumOfSums = value;
  uint lineStart = uint(column) * rows;
  for (uint row = 1; row < rows; ++row) {
    value = intermediate[row * uint(columns) + uint(column)];
    sum += value;
    sumOfSums += sum;
    intermediate_transposed[lineStart + row] = sumOfSums;
  }
}
