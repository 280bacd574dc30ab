// The octagon's edge pass: one thread per grid column runs three running sums
// in place, each along the direction of the edges its grid holds: down the
// column in u0, down and right in u1, down and left in u2. The diagonal lines
// start at the thread's column in row 0 and wrap at the grid's sides; the
// border is wide enough that no footprint reaches the first or last column,
// so a line's sum is zero where it wraps and carries nothing into the next.
#include "sums.hlsli"

RWStructuredBuffer<GridElement> upright : register(u0);
RWStructuredBuffer<GridElement> downRight : register(u1);
RWStructuredBuffer<GridElement> downLeft : register(u2);

[numthreads(64, 1, 1)] void main(uint3 id : SV_DispatchThreadID) {
  uint columns = uint(bufferResolution.x);
  uint rows = uint(bufferResolution.y);
  uint column = id.x;
  if (column >= columns) return;

  uint right = column, left = column;
  Sums down = LOAD_SUMS(upright, column);
  Sums alongRight = LOAD_SUMS(downRight, column);
  Sums alongLeft = LOAD_SUMS(downLeft, column);
  for (uint row = 1; row < rows; ++row) {
    uint rowStart = row * columns;
    right = right + 1u == columns ? 0u : right + 1u;
    left = left == 0u ? columns - 1u : left - 1u;

    down = AddSums(down, LOAD_SUMS(upright, rowStart + column));
    STORE_SUMS(upright, rowStart + column, down);
    alongRight = AddSums(alongRight, LOAD_SUMS(downRight, rowStart + right));
    STORE_SUMS(downRight, rowStart + right, alongRight);
    alongLeft = AddSums(alongLeft, LOAD_SUMS(downLeft, rowStart + left));
    STORE_SUMS(downLeft, rowStart + left, alongLeft);
  }
}
