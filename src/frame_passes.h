// What a frame runs, before it meets a descriptor: the passes and the grids
// they clear, from the footprint and the options of the request.
#pragma once

#include "footprint.h"
#include "grid_id.h"
#include "kernel_table.h"
#include "lumisk.h"
#include "polygon_shape.h"
#include "precision.h"

namespace ORBIQ {

// What a frame call asks for besides the descriptor.
struct FrameRequest {
  const Footprint* footprint;
  LUMISK_PRECISION precision;
  LUMISK_ENCODING encoding;
  LUMISK_FIELDS fields;
  bool occluded = false;  // occlusion at depth edges: only ever in near and far fields
  bool alpha = false;     // alpha blurred with the colour
  // A footprint that takes blades: its polygon, made for cuts when occluded,
  // and the whole image's row of the frame's first row.
  PolygonShape polygon = {};
  uint32_t imageRow = 0;

  SumsKind Sums() const { return {precision, alpha}; }
};

struct FramePasses {
  // One field: the footprint's spread, its integrations, the resolve. Near
  // and far fields: the footprint's layered spread, which also spreads the
  // far field's fill; each integration on the far grids, then on the near
  // grids; the box's integrations on the fill grids; the layered resolve.
  static constexpr int kMaxPasses = 12;  // with occlusion, three passes before the spread

  Pass passes[kMaxPasses];
  int passCount;
  int cleared[kGridCount];
  int clearCount;
};

FramePasses PassesOf(const FrameRequest& request);

// What a resize creates for the request, or what a frame of it needs of the
// last resize: the grids, how many planes grid A and the near grid A hold,
// the occlusion buffer and the polygon's table of runs with its constant block.
struct ResizePlan {
  GridSet grids;
  uint32_t gridPlanes = 1;
  bool occlusion = false;
  bool polygonTable = false;
};

// What a resize for the request creates: the grids its passes bind, and for
// a polygon its planes, of which grids B and C (and the near ones) are views.
ResizePlan ResizePlanFor(const FrameRequest& request);

// What a frame of the request needs of the last resize.
ResizePlan FrameNeeds(const FrameRequest& request);

// Whether a resize that made `made` holds a frame that needs `wanted`.
bool Holds(const ResizePlan& made, const ResizePlan& wanted);

// How the request's deltas grow into its footprints: its footprint's
// integration, or for a polygon its planes', with their slopes.
Integration IntegrationOf(const FrameRequest& request);

// Every grid the passes bind: what a resize for the request creates.
GridSet GridsOf(const FramePasses& passes);
GridSet GridsOf(const FrameRequest& request);

// True when the passes bind the polygon's table of runs, which a resize for
// them creates with its planes and its constant block.
bool NeedsPolygonRuns(const FramePasses& passes);

// True when the passes bind the occlusion buffer, which a resize for them creates.
bool NeedsOcclusion(const FramePasses& passes);

// Every kernel the passes dispatch on grids of that kind.
KernelSet KernelsOf(const FramePasses& passes, SumsKind sums);

// The kernels of every frame that `grids`, those of a resize for the request,
// hold with its sums: each footprint that needs no more grids, in both
// encodings, in one field and, when the request has them, in near and far
// fields; a polygon only for a polygon's resize. The resize creates them, so
// that no frame creates anything.
KernelSet KernelsOfFramesOn(const FrameRequest& request, const GridSet& grids);

}  // namespace ORBIQ
