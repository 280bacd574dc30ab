// What the polygon footprint's kernels share: the frame's polygon in the
// constant block at b1 (src/polygon_params.h) and, where LUMISK_POLYGON_TABLE
// asks for it, its table of runs.
#ifndef LUMISK_POLYGON_HLSLI
#define LUMISK_POLYGON_HLSLI

#include "common.hlsli"
#include "polygon.h"

cbuffer PolygonParams : register(b1) {
  int4 polygonEdges[LUMISK_POLYGON_MOST_EDGES];  // (kind, slope, reach, plane)
  int4 planeSlopes[LUMISK_POLYGON_MOST_EDGES + 1];  // x: each plane's slope
  int polygonEdgeCount;
  int polygonPlanes;
  int planeCells;  // the cells of one plane of a grid
  uint imageRow;   // the image's own row of the frame's first row
  int uprightPlane;  // the plane of slope 0, for cuts; -1 without occlusion
};

#ifdef LUMISK_POLYGON_TABLE
// The table of runs, in the slot the polygon's grids leave free.
RWStructuredBuffer<int4> polygonRuns : LUMISK_UAV(LUMISK_SLOT_GRID_B);

// Where the table's entry for an image row and a whole radius starts.
uint PolygonEntry(int row, int n) {
  return (uint(row) * uint(MaxRadius() + 1) + uint(n)) * uint(LUMISK_POLYGON_ENTRY_WORDS);
}

// A run's ends in two words of the table, worked out once for every pixel of
// the row: its plane and rows in eight bits each, its columns in sixteen.
// Rows lie within maxRadius + 2 of the pixel, and a steep line's end at most
// LUMISK_POLYGON_STEEPEST columns further (polygon_table.h holds the bounds).
int2 PackedEnds(RunEnds ends) {
  return int2(ends.plane | ((ends.y0 & 0xFF) << 8) | ((ends.y1 & 0xFF) << 16),
              (ends.x0 & 0xFFFF) | (ends.x1 << 16));
}

RunEnds UnpackedEnds(int2 words) {
  RunEnds ends;
  ends.plane = words.x & 0xFF;
  ends.y0 = (words.x << 16) >> 24;
  ends.y1 = (words.x << 8) >> 24;
  ends.x0 = (words.y << 16) >> 16;
  ends.x1 = words.y >> 16;
  return ends;
}
#endif

void LoadPolygonEdges(out PolygonEdge edges[LUMISK_POLYGON_MOST_EDGES]) {
  for (int k = 0; k < LUMISK_POLYGON_MOST_EDGES; ++k) {
    int4 edge = polygonEdges[k];
    edges[k].kind = edge.x;
    edges[k].slope = edge.y;
    edges[k].reach = edge.z;
    edges[k].plane = edge.w;
  }
}

// The line row of an image row of the frame, modulo 2^32 as the lines take it.
uint LineRowOf(int row) { return imageRow + uint(row); }

#endif
