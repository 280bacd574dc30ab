// How a footprint's deltas grow into its footprints, described once for the
// kernels and for the CPU engine's sweep (cpu_sweep.h): each of its grids is
// summed along its lines, lineOrder times, then the grids' sum along the
// rows, rowOrder times. The kernels run two shapes of it, and the sweep the
// same two; Integrable says which descriptions those are.
#pragma once

#include <stdint.h>

#include <array>

#include "pass.h"

namespace ORBIQ {

// A grid's lines run down the image by `slope` columns a row, in units of
// 2^-16 of a column: the line
// through column x0 at image row 0 passes through column
//   x0 + floor((slope y + 2^15) / 2^16)
// at image row y, the image's own row whatever part of it is summed, and
// wraps at the grid's sides. Down a column is 0; one column right a row
// kDownRight, one left kDownLeft.
using LineSlope = int32_t;
inline constexpr LineSlope kDown = 0, kDownRight = 1 << 16, kDownLeft = -(1 << 16);

// The most grids a footprint's integration sums: the CPU engine's sweep takes
// any number up to this, the kernels those of IsColumnsThenRows and
// IsEdgesThenAcross. A polygon of nine blades, none of them upright, cut by
// occlusion takes ten: one a blade and one for the cut's upright lines.
inline constexpr int kMostIntegratedGrids = 10;

struct Integration {
  int grids;  // A, B, ...
  LineSlope lines[kMostIntegratedGrids];
  int lineOrder;  // running sums along each grid's lines: 1 or 2
  int rowOrder;   // then along the rows of their sum: 1 or 2
  // The grids are the planes of the frame's polygon, as many as it has
  // slopes, with those slopes (FrameRequest::polygon), stacked in grid A.
  bool polygonPlanes = false;
};

// A polygon's planes as an integration: one grid a plane, each summed once
// along its lines, then their sum once along the rows.
constexpr Integration PlanesIntegration(const LineSlope* slopes, int planes) {
  Integration integration = {planes, {}, 1, 1, true};
  for (int p = 0; p < planes; ++p) integration.lines[p] = slopes[p];
  return integration;
}

// Where the line through column x0 at image row 0 passes image row y, before
// it wraps: the offset floor((slope y + 2^15) / 2^16).
constexpr int64_t LineOffset(LineSlope slope, int64_t y) {
  const int64_t scaled = int64_t{slope} * y + (int64_t{1} << 15);
  return scaled >= 0 ? scaled >> 16 : -((-scaled + 0xFFFF) >> 16);
}

// One grid summed down its columns, then along its rows, as often each way:
// IntegrateOnceCS or IntegrateTwiceCS down A's columns into B, stored
// transposed, then down B's columns, A's rows, back into A.
constexpr bool IsColumnsThenRows(const Integration& integration) {
  return integration.grids == 1 && integration.lines[0] == kDown &&
         integration.lineOrder == integration.rowOrder &&
         (integration.lineOrder == 1 || integration.lineOrder == 2);
}

// Three grids, summed once down, down-right and down-left, then their sum
// once along the rows: IntegrateEdgesCS in place, then IntegrateAcrossCS into A.
constexpr bool IsEdgesThenAcross(const Integration& integration) {
  return integration.grids == 3 && integration.lines[0] == kDown &&
         integration.lines[1] == kDownRight && integration.lines[2] == kDownLeft &&
         integration.lineOrder == 1 && integration.rowOrder == 1;
}

// The frame's planes, summed once along their lines and once along the rows:
// IntegratePlanesCS on each plane of A in place, then IntegrateAcrossPlanesCS
// into A's first plane.
constexpr bool IsPlanesThenAcross(const Integration& integration) {
  return integration.polygonPlanes && integration.lineOrder == 1 && integration.rowOrder == 1;
}

// The descriptions the kernels and the sweep both run.
constexpr bool Integrable(const Integration& integration) {
  return IsColumnsThenRows(integration) || IsEdgesThenAcross(integration) ||
         IsPlanesThenAcross(integration);
}

// The kernels' passes of an integrable description; both leave the sums in A.
constexpr std::array<Pass, 2> IntegrationPasses(const Integration& integration) {
  if (IsPlanesThenAcross(integration))
    return {{
        {kIntegratePlanesCS, Coverage::kGridLinesOfEveryPlane, Orientation::kNormal, Uavs({kGridA}),
         kGridA},
        {kIntegrateAcrossPlanesCS, Coverage::kGridRows, Orientation::kNormal, Uavs({kGridA}),
         kGridA},
    }};
  if (IsEdgesThenAcross(integration))
    return {{
        {kIntegrateEdgesCS, Coverage::kGridLines, Orientation::kNormal,
         Uavs({kGridA, kGridB, kGridC}), kGridA},
        {kIntegrateAcrossCS, Coverage::kGridRows, Orientation::kNormal,
         Uavs({kGridA, kGridB, kGridC}), kGridA},
    }};
  const KernelId kernel = integration.lineOrder == 2 ? kIntegrateTwiceCS : kIntegrateOnceCS;
  return {{
      {kernel, Coverage::kGridLines, Orientation::kNormal, Uavs({kGridA, kGridB}), kGridB},
      {kernel, Coverage::kGridLines, Orientation::kTransposed, Uavs({kGridB, kGridA}), kGridA},
  }};
}

}  // namespace ORBIQ
