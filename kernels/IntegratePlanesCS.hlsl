// The polygon footprint's line pass: one thread per grid column and plane
// runs the running sum along that plane's line through the column's first
// row, in place. A line moves floor((S Y + 2^15) / 2^16) columns by line row
// Y, the image's own row (polygon.h), and wraps at the grid's sides; no
// footprint's start lies in the padding's outer columns, so a line wraps
// only where its sum has come back to zero.
#include "sums.hlsli"
#include "polygon.hlsli"

RWStructuredBuffer<GridElement> planes : register(u0);

[numthreads(64, 1, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int columns = bufferResolution.x;
  uint rows = uint(bufferResolution.y);
  int column = int(id.x);
  int plane = int(id.y);
  if (column >= columns || plane >= polygonPlanes) return;

  int slope = planeSlopes[plane].x;
  // The grid's first row lies `padding` rows above the frame's.
  int remainder = LineRemainder(slope, imageRow - uint(padding));
  uint base = uint(plane * planeCells);
  Sums sum = LOAD_SUMS(planes, base + uint(column));
  for (uint row = 1; row < rows; ++row) {
    column += LineStep(slope, remainder);
    if (uint(column) >= uint(columns)) {
      while (column < 0) column += columns;
      while (column >= columns) column -= columns;
    }
    uint cell = base + row * uint(columns) + uint(column);
    sum = AddSums(sum, LOAD_SUMS(planes, cell));
    STORE_SUMS(planes, cell, sum);
  }
}
