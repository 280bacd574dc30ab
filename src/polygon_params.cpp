/*
 * Packs a polygon's edges and plane slopes into the four-word rows of its constant block.
 */
#include "polygon_params.h"

namespace ORBIQ {

PolygonParams MakePolygonParams(const PolygonShape& polygon, uint32_t planeCells,
                                uint32_t imageRow) {
  // Rows past edgeCount and planes stay 0.
  PolygonParams params = {};
  for (int k = 0; k < polygon.edgeCount; ++k) {
    const PolygonEdge& edge = polygon.edges[k];
    params.polygonEdges[k][0] = edge.kind;
    params.polygonEdges[k][1] = edge.slope;
    params.polygonEdges[k][2] = edge.reach;
    // Stays -1 for top and bottom edges, which have no plane.
    params.polygonEdges[k][3] = edge.plane;
  }
  // At most ten rows: nine blades' slopes and a cut's 0.
  for (int p = 0; p < polygon.planes; ++p) params.planeSlopes[p][0] = polygon.planeSlopes[p];
  params.polygonEdgeCount = polygon.edgeCount;
  params.polygonPlanes = polygon.planes;
  params.planeCells = static_cast<int32_t>(planeCells);
  params.imageRow = imageRow;
  params.uprightPlane = polygon.uprightPlane;
  return params;
}

}  // namespace ORBIQ
