// The polygon footprint's geometry, written once for the kernels and the CPU
// engine: this file is HLSL and C++ at once, and both include it, so that the
// two place every delta of a pixel's polygon alike, in 32-bit integers.
//
// A regular polygon of N blades has its vertices on the circle of radius
// n + 1/2 around the pixel. Its edges that are not flat lie on the lines of
// planes, one plane a slope: the line through column x0 at line row 0 passes
// column x0 + floor((S Y + 2^15) / 2^16) at line row Y, S the plane's slope in
// 2^-16 of a column a row. Line rows are the image's own rows, whatever part
// of the image a frame or a band holds, so that a frame blurred in tiles is
// the frame blurred whole; lines repeat every 2^16 rows shifted by S columns,
// so rows are taken modulo 2^16.
//
// Each sloped edge is snapped to the nearest whole-column shift of its
// plane's line, and the footprint is by definition the pixel-centre
// rasterisation of the snapped polygon: a pixel is inside when its centre is
// strictly right of every left edge, at or left of every right edge, strictly
// below the top and at or above the bottom. Every row of it then starts on
// its active left edge's line and ends one column before its active right
// edge's, so that each edge is one run of rows on one line: two deltas, which
// the running sums along the lines and then along the rows grow into the
// polygon with weights 0 and 1 only.
#ifndef LUMISK_POLYGON_H
#define LUMISK_POLYGON_H

#ifdef __cplusplus
#include <stdint.h>
#include <stdlib.h>
#define LUMISK_OUT_ARRAY(type, name, size) type(&name)[size]
#define LUMISK_IN_ARRAY(type, name, size) const type(&name)[size]
#define LUMISK_POLYGON_FUNCTION inline
#define LUMISK_POLYGON_UINT uint32_t
#define LUMISK_INOUT(type, name) type& name
namespace ORBIQ {
#else
#define LUMISK_OUT_ARRAY(type, name, size) out type name[size]
#define LUMISK_IN_ARRAY(type, name, size) type name[size]
#define LUMISK_POLYGON_FUNCTION
#define LUMISK_POLYGON_UINT uint
#define LUMISK_INOUT(type, name) inout type name
#endif

// The most edges a polygon has, and the most runs of a polygon cut by
// occlusion: an edge's each, and the two upright lines of the cut.
#define LUMISK_POLYGON_MOST_EDGES 9
#define LUMISK_POLYGON_MOST_RUNS 11

// An edge's kinds: a left or right edge is sloped and lies in a plane; a top
// or bottom edge is flat, or so nearly flat that it would move more than
// LUMISK_POLYGON_STEEPEST columns a row, and bounds the rows.
#define LUMISK_POLYGON_LEFT 0
#define LUMISK_POLYGON_RIGHT 1
#define LUMISK_POLYGON_TOP 2
#define LUMISK_POLYGON_BOTTOM 3

// The most columns a row a sloped edge moves. With it a slope stays within
// 2^23 and an edge's reach at the largest radius within 2^30, so that every
// step below fits 32 bits.
#define LUMISK_POLYGON_STEEPEST 128

// One edge of the frame's polygons, for every radius (MakePolygonShape,
// src/polygon_shape.h), in the order of the polygon's boundary.
struct PolygonEdge {
  int kind;   // LUMISK_POLYGON_LEFT, RIGHT, TOP or BOTTOM
  int slope;  // a sloped edge's, in 2^-16 of a column a row; 0 for a flat one
  // Where the edge lies at a radius of 1, in 2^-16 of a pixel from the
  // pixel's centre: a sloped edge's column in the pixel's row, a flat one's row.
  int reach;
  int plane;  // a sloped edge's plane: the index of its slope among the frame's
};

// One run of a polygon's boundary: the rows first to last, relative to the
// pixel's row, on which a line of a plane starts the rows (sign +1) or ends
// them (sign -1).
struct PolygonRun {
  int plane;
  int sign;
  int first;
  int last;
  int slope;
  // The line's place in the pixel's row, less the pixel's column, in 2^-16
  // of a column: RunColumn gives its whole columns.
  int position;
};

LUMISK_POLYGON_FUNCTION int PolygonFloorDivide(int a, int b) {
  int quotient = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) quotient -= 1;
  return quotient;
}

LUMISK_POLYGON_FUNCTION int PolygonLarger(int a, int b) {
  return a > b ? a : b;
}

LUMISK_POLYGON_FUNCTION int PolygonSmaller(int a, int b) {
  return a < b ? a : b;
}

// Where between two of its columns a plane's line lies at line row Y: the
// low 16 bits of S Y, which wrapping arithmetic keeps exact.
LUMISK_POLYGON_FUNCTION int LinePhase(int slope, LUMISK_POLYGON_UINT lineRow) {
  return int((LUMISK_POLYGON_UINT(slope) * lineRow) & 0xFFFFu);
}

// The line's offset at a line row below 2^16, floor((S Y + 2^15) / 2^16),
// from S's whole columns and its fraction, so that no product leaves 32 bits.
LUMISK_POLYGON_FUNCTION int LineOffsetAt(int slope, LUMISK_POLYGON_UINT lineRow) {
  const int whole = slope >> 16;
  const LUMISK_POLYGON_UINT fraction = LUMISK_POLYGON_UINT(slope) & 0xFFFFu;
  return whole * int(lineRow) + int((fraction * lineRow + 0x8000u) >> 16);
}

// (S Y + 2^15) mod 2^16 at a line row: what LineStep carries from row to row.
LUMISK_POLYGON_FUNCTION int LineRemainder(int slope, LUMISK_POLYGON_UINT lineRow) {
  return int((LUMISK_POLYGON_UINT(slope) * lineRow + 0x8000u) & 0xFFFFu);
}

// How many columns the line moves from one row to the next, the remainder
// taken on to the next row.
LUMISK_POLYGON_FUNCTION int LineStep(int slope, LUMISK_INOUT(int, remainder)) {
  const int moved = remainder + slope;
  remainder = moved & 0xFFFF;
  return moved >> 16;
}

// The run's line's whole column at `row` rows below the pixel, less the
// pixel's column.
LUMISK_POLYGON_FUNCTION int RunColumn(PolygonRun run, int row) {
  return (run.position + run.slope * row + 0x8000) >> 16;
}

// A sloped edge at radius n + 1/2, snapped: its line's nearest whole shift
// at the pixel's row, where the line's phase among its columns is `phase`.
LUMISK_POLYGON_FUNCTION PolygonRun SnappedEdge(PolygonEdge edge, int n, int phase) {
  const int reach = ((2 * n + 1) * edge.reach) >> 1;
  PolygonRun run;
  run.plane = edge.plane;
  run.sign = edge.kind == LUMISK_POLYGON_LEFT ? 1 : -1;
  run.first = 0;
  run.last = -1;
  run.slope = edge.slope;
  run.position = (((reach + 0x10000 - phase) >> 16) << 16) + phase;
  return run;
}

// The row bound of a flat edge at radius n + 1/2: the first row below a top
// edge, the last at or above a bottom one.
LUMISK_POLYGON_FUNCTION int FlatEdgeRow(PolygonEdge edge, int n) {
  const int reach = ((2 * n + 1) * edge.reach) >> 1;
  return edge.kind == LUMISK_POLYGON_TOP ? (reach >> 16) + 1 : reach >> 16;
}

// Narrows run's rows to those where it is the row's end on its side against
// `other`, a line of the same side: the line further in holds a row, the one
// of the smaller slope (times the side's sign) a row where they meet. Of two
// lines of one slope the one further in holds every row, the earlier one
// (`otherFirst`) when they coincide.
LUMISK_POLYGON_FUNCTION PolygonRun AgainstSameSide(PolygonRun run, PolygonRun other,
                                                   bool otherFirst) {
  const int slope = run.sign * run.slope, position = run.sign * run.position;
  const int otherSlope = run.sign * other.slope, otherPosition = run.sign * other.position;
  if (otherSlope < slope)
    run.first = PolygonLarger(run.first,
                              PolygonFloorDivide(otherPosition - position, slope - otherSlope) + 1);
  else if (otherSlope > slope)
    run.last =
        PolygonSmaller(run.last, PolygonFloorDivide(position - otherPosition, otherSlope - slope));
  else if (otherPosition > position || (otherPosition == position && otherFirst))
    run.last = run.first - 1;
  return run;
}

// Narrows run's rows to those where it and `other`, a line of the other
// side, leave the row some width: where the left line's edge lies at or left
// of the right one's.
LUMISK_POLYGON_FUNCTION PolygonRun AgainstOtherSide(PolygonRun run, PolygonRun other) {
  const PolygonRun left = run.sign > 0 ? run : other;
  const PolygonRun right = run.sign > 0 ? other : run;
  const int gap = right.position - left.position;
  const int closing = left.slope - right.slope;
  if (closing > 0)
    run.last = PolygonSmaller(run.last, PolygonFloorDivide(gap, closing));
  else if (closing < 0)
    run.first = PolygonLarger(run.first, -PolygonFloorDivide(-gap, closing));
  else if (gap < 0)
    run.last = run.first - 1;
  return run;
}

LUMISK_POLYGON_FUNCTION PolygonRun AgainstEdge(PolygonRun run, PolygonRun other, bool otherFirst) {
  return run.sign == other.sign ? AgainstSameSide(run, other, otherFirst)
                                : AgainstOtherSide(run, other);
}

LUMISK_POLYGON_FUNCTION bool IsSloped(PolygonEdge edge) {
  return edge.kind == LUMISK_POLYGON_LEFT || edge.kind == LUMISK_POLYGON_RIGHT;
}

// The pixel itself, radius 1/2: one row between the line through its column
// and the one through the next, in the plane of the least steep edge, whose
// next row stays within the grid's padding.
LUMISK_POLYGON_FUNCTION int PixelRuns(
    LUMISK_IN_ARRAY(PolygonEdge, edges, LUMISK_POLYGON_MOST_EDGES), int edgeCount,
    LUMISK_POLYGON_UINT lineRow, LUMISK_OUT_ARRAY(PolygonRun, runs, LUMISK_POLYGON_MOST_RUNS)) {
  int least = -1;
  for (int k = 0; k < edgeCount; ++k)
    if (IsSloped(edges[k]) && (least < 0 || abs(edges[k].slope) < abs(edges[least].slope)))
      least = k;
  const PolygonEdge sloped = edges[least];
  const int phase = LinePhase(sloped.slope, lineRow);
  const int column = phase >= 0x8000 ? -0x10000 : 0;
  for (int side = 0; side < 2; ++side) {
    PolygonRun run;
    run.plane = sloped.plane;
    run.sign = side == 0 ? 1 : -1;
    run.first = 0;
    run.last = 0;
    run.slope = sloped.slope;
    run.position = column + side * 0x10000 + phase;
    runs[side] = run;
  }
  return 2;
}

// A rectangle around the pixel that cuts its polygon: pixels at most
// `right` columns right of it, `left` left, `down` rows below and `up`
// above are kept, the cut's upright lines in `uprightPlane`, the plane of
// slope 0. NoCut keeps everything.
struct PolygonCut {
  int right;
  int left;
  int down;
  int up;
  int uprightPlane;  // -1: no upright lines
};

LUMISK_POLYGON_FUNCTION PolygonCut NoCut() {
  PolygonCut cut;
  cut.right = 0x4000;
  cut.left = 0x4000;
  cut.down = 0x4000;
  cut.up = 0x4000;
  cut.uprightPlane = -1;
  return cut;
}

// The polygon of radius n + 1/2 around a pixel whose line row is lineRow,
// cut by `cut`, as the runs of its lines: their count. Radius 1/2 (n = 0)
// is the pixel itself, which no cut takes away.
//
// A row belongs to the polygon when every left line lies at or left of
// every right line, and within its flat edges and the cut; it starts on the
// left line furthest right and ends on the right line furthest left. Every
// line is held against every other, so that a line that snapping moved past
// its neighbours' corner, as happens at small radii, takes no row.
LUMISK_POLYGON_FUNCTION int PolygonRuns(
    LUMISK_IN_ARRAY(PolygonEdge, edges, LUMISK_POLYGON_MOST_EDGES), int edgeCount, int n,
    LUMISK_POLYGON_UINT lineRow, PolygonCut cut,
    LUMISK_OUT_ARRAY(PolygonRun, runs, LUMISK_POLYGON_MOST_RUNS)) {
  if (n == 0) return PixelRuns(edges, edgeCount, lineRow, runs);
  // Rows beyond n + 1 from the pixel are no polygon's of this radius.
  int first = PolygonLarger(-cut.up, -(n + 1)), last = PolygonSmaller(cut.down, n + 1);
  PolygonRun lines[LUMISK_POLYGON_MOST_RUNS];
  int lineCount = 0;
  for (int k = 0; k < edgeCount; ++k) {
    const PolygonEdge edge = edges[k];
    if (edge.kind == LUMISK_POLYGON_TOP) {
      first = PolygonLarger(first, FlatEdgeRow(edge, n));
    } else if (edge.kind == LUMISK_POLYGON_BOTTOM) {
      last = PolygonSmaller(last, FlatEdgeRow(edge, n));
    } else {
      lines[lineCount] = SnappedEdge(edge, n, LinePhase(edge.slope, lineRow));
      ++lineCount;
    }
  }
  if (cut.uprightPlane >= 0) {
    // Rows start at column -left and end after column `right`.
    for (int side = 0; side < 2; ++side) {
      PolygonRun upright;
      upright.plane = cut.uprightPlane;
      upright.sign = side == 0 ? 1 : -1;
      upright.first = 0;
      upright.last = -1;
      upright.slope = 0;
      upright.position = side == 0 ? -cut.left * 0x10000 : (cut.right + 1) * 0x10000;
      lines[lineCount] = upright;
      ++lineCount;
    }
  }
  // The rows where every left line lies at or left of every right one.
  for (int i = 0; i < lineCount; ++i) {
    if (lines[i].sign < 0) continue;
    PolygonRun rows = lines[i];
    rows.first = first;
    rows.last = last;
    for (int j = 0; j < lineCount; ++j)
      if (lines[j].sign < 0) rows = AgainstOtherSide(rows, lines[j]);
    first = rows.first;
    last = rows.last;
  }
  // Each line's rows among them, where it is its side's end of the row.
  int kept = 0;
  for (int i = 0; i < lineCount; ++i) {
    PolygonRun run = lines[i];
    run.first = first;
    run.last = last;
    for (int j = 0; j < lineCount; ++j)
      if (j != i && lines[j].sign == run.sign) run = AgainstSameSide(run, lines[j], j < i);
    if (run.first > run.last) continue;
    runs[kept] = run;
    ++kept;
  }
  return kept;
}

// The pixels of the polygon whose runs these are: each row's end less its
// start, the columns of every run's rows summed.
LUMISK_POLYGON_FUNCTION int PolygonPixels(LUMISK_IN_ARRAY(PolygonRun, runs,
                                                          LUMISK_POLYGON_MOST_RUNS),
                                          int count) {
  int pixels = 0;
  for (int r = 0; r < count; ++r) {
    const PolygonRun run = runs[r];
    int columns = 0;
    for (int row = run.first; row <= run.last; ++row) columns += RunColumn(run, row);
    pixels -= run.sign * columns;
  }
  return pixels;
}

// The frame's table of polygons: for each image row and each whole radius
// from 0 to the resize's, LUMISK_POLYGON_ENTRY_WORDS groups of four words,
// the first (runs, pixels, 0, 0), then two runs' ends (RunEnds) a group as
// the kernels' table packs them (kernels/polygon.hlsli).
#define LUMISK_POLYGON_ENTRY_WORDS (1 + (LUMISK_POLYGON_MOST_EDGES + 1) / 2)

// A run's two deltas as the spread adds them, on its line from the pixel's
// cell: +V at (x0, y0) and -V at (x1, y1). A run that starts rows has its
// first row at y0 and the row past its last at y1, one that ends them the
// other way round.
struct RunEnds {
  int plane;
  int x0;
  int y0;
  int x1;
  int y1;
};

LUMISK_POLYGON_FUNCTION RunEnds EndsOf(PolygonRun run) {
  const int first = RunColumn(run, run.first), past = RunColumn(run, run.last + 1);
  const bool starts = run.sign > 0;
  RunEnds ends;
  ends.plane = run.plane;
  ends.x0 = starts ? first : past;
  ends.y0 = starts ? run.first : run.last + 1;
  ends.x1 = starts ? past : first;
  ends.y1 = starts ? run.last + 1 : run.first;
  return ends;
}

#ifdef __cplusplus
}  // namespace ORBIQ
#endif
#undef LUMISK_OUT_ARRAY
#undef LUMISK_IN_ARRAY
#undef LUMISK_POLYGON_FUNCTION
#undef LUMISK_POLYGON_UINT
#undef LUMISK_INOUT

#endif
