// The polygon footprint's first pass: one thread per image row and whole
// radius, from 0 to the grids', writes the runs of the polygon of that
// radius around a pixel of that row, and its pixel count, into the table
// the spread reads. A polygon depends on its row only by where the planes'
// lines lie in it, so every pixel of a row and radius shares one.
#define LUMISK_POLYGON_TABLE
#include "polygon.hlsli"

[numthreads(64, 1, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int row = int(id.x);
  int n = int(id.y);
  if (row >= sourceResolution.y || n > MaxRadius()) return;
  PolygonEdge edges[LUMISK_POLYGON_MOST_EDGES];
  LoadPolygonEdges(edges);
  PolygonRun runs[LUMISK_POLYGON_MOST_RUNS];
  int count = PolygonRuns(edges, polygonEdgeCount, n, LineRowOf(row), NoCut(), runs);
  uint entry = PolygonEntry(row, n);
  polygonRuns[entry] = int4(count, PolygonPixels(runs, count), 0, 0);
  for (int r = 0; r < count; r += 2) {
    int2 next = int2(0, 0);
    if (r + 1 < count) next = PackedEnds(EndsOf(runs[r + 1]));
    polygonRuns[entry + 1u + uint(r / 2)] = int4(PackedEnds(EndsOf(runs[r])), next);
  }
}
