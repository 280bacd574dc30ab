// Spread pass of the polygon footprint: one thread per pixel. The polygon's
// indicator, differenced along the rows, lives only on its sloped edges;
// each edge is two point deltas on a line of the plane of its slope, at the
// first row of its run and one row past its last, which the running sums
// along the planes' lines grow back into the edge and a running sum along
// the rows of all of them fills. Every pixel of a row and radius has the
// polygon PolygonRunsCS wrote into the table; a pixel cut by occlusion has
// its own, its uncut polygon's count kept.
#include "spread.hlsli"
#define LUMISK_POLYGON_TABLE
#include "polygon.hlsli"

// The cell of a delta at (x, y) from the pixel's cell in a plane: the grid's
// lines wrap around its sides, and a far end of a steep line may lie beyond
// the padding, on the part of the line that wraps.
uint WrappedCell(int2 cell, int plane, int x, int y) {
  int column = cell.x + x;
  int columns = bufferResolution.x;
  if (uint(column) >= uint(columns)) {
    while (column < 0) column += columns;
    while (column >= columns) column -= columns;
  }
  return uint(plane * planeCells + (cell.y + y) * columns + column);
}

void AddEnds(int2 cell, RunEnds ends, FixedPoint value, bool near) {
  AddDeltaAtCell(near, WrappedCell(cell, ends.plane, ends.x0, ends.y0), 1, value);
  AddDeltaAtCell(near, WrappedCell(cell, ends.plane, ends.x1, ends.y1), -1, value);
}

// Adds share of the pixel's weight, spread flat over the polygon of radius
// n + 1/2 around the pixel's cell.
void SpreadPolygon(int2 pixel, int n, float share, float4 color, bool near) {
  uint entry = PolygonEntry(pixel.y, n);
  int4 counts = polygonRuns[entry];
  FixedPoint value = FixedPointValue(color, scale_factor * share / float(counts.y));
  int2 cell = pixel + padding;
#ifdef LUMISK_CUTS
  int4 extents = CutExtents(pixel, n + 1, near);
  if (any(extents < int4(n + 1, n + 1, n + 1, n + 1))) {
    PolygonEdge edges[LUMISK_POLYGON_MOST_EDGES];
    LoadPolygonEdges(edges);
    PolygonCut cut;
    cut.right = extents.x;
    cut.left = extents.y;
    cut.down = extents.z;
    cut.up = extents.w;
    cut.uprightPlane = uprightPlane;
    PolygonRun runs[LUMISK_POLYGON_MOST_RUNS];
    int count = PolygonRuns(edges, polygonEdgeCount, n, LineRowOf(pixel.y), cut, runs);
    for (int r = 0; r < count; ++r) AddEnds(cell, EndsOf(runs[r]), value, near);
    return;
  }
#endif
  for (int r = 0; r < counts.x; r += 2) {
    int4 words = polygonRuns[entry + 1u + uint(r / 2)];
    AddEnds(cell, UnpackedEnds(words.xy), value, near);
    if (r + 1 < counts.x) AddEnds(cell, UnpackedEnds(words.zw), value, near);
  }
}

[numthreads(8, 8, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int2 pixel = int2(id.xy);
  if (!InsideImage(pixel)) return;
  // A radius of n + t blends the polygons of n and n + 1, as the octagon's do.
  float coc = CocAt(pixel);
  float radius = ClampedFractionalRadius(coc);
  int n = int(radius);
  float t = radius - float(n);
  float4 color = tColor.Load(int3(pixel, 0));
  bool near = IsNear(coc);
  SpreadPolygon(pixel, n, 1.0f - t, color, near);
  if (t > 0.0f) SpreadPolygon(pixel, n + 1, t, color, near);
  SpreadFill(pixel, color, near);
}
