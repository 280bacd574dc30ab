// One frame: the plan a footprint gives for the descriptor, and its recording
// on the caller's immediate context.
#pragma once

#include <d3d11.h>

#include <span>

#include "footprint.h"
#include "frame_passes.h"
#include "lumisk.h"
#include "lumisk_state.h"
#include "polygon_params.h"

namespace ORBIQ {

struct Groups {
  uint32_t x, y, z;
};

// One dispatch with everything it binds and uploads.
struct FrameStep {
  KernelId kernel;
  Groups groups;
  uint32_t bufferResolution[2];  // uploaded in the constant block before the dispatch
  ID3D11UnorderedAccessView* uavs[kMaxUavSlots];
};

// What a frame records, worked out before anything is recorded.
struct FramePlan {
  static constexpr int kMaxSteps = FramePasses::kMaxPasses;
  static constexpr int kMaxClears = kGridCount;

  ID3D11UnorderedAccessView* cleared[kMaxClears];
  int clearCount;
  FrameStep steps[kMaxSteps];  // the request's passes, the resolve last
  int stepCount;
  UINT uavSlots;  // every step binds u0 up to this slot, unused ones to null
  // A polygon's frame binds its constant block at b1 as well.
  bool polygon;
  PolygonParams polygonParams;

  std::span<const FrameStep> Steps() const { return {steps, size_t(stepCount)}; }
};

// The request's passes (PassesOf) for the descriptor's frame, on the state's
// grids. Needs a state sized for the descriptor (FitsGrids).
FramePlan PlanFrame(const LumiskState& state, const LUMISK_DESC& desc, const FrameRequest& request);
// The same with the request's passes already worked out.
FramePlan PlanFrame(const LumiskState& state, const LUMISK_DESC& desc, const FrameRequest& request,
                    const FramePasses& passes);

// True when the request's grids exist and every pass stays inside them for
// the descriptor's image and radius.
bool FitsGrids(const LumiskState& state, const LUMISK_DESC& desc, const FrameRequest& request,
               const FramePasses& passes);

// Records the plan: the frame's bindings, the clears, every step, then it
// unbinds the views and the constant buffer. False when a constant-buffer
// upload fails: then nothing more is recorded and what the frame bound so far
// is unbound again.
bool RecordPlan(const LumiskState& state, const LUMISK_DESC& desc, const FramePlan& plan);

// Checks the descriptor and records the requested frame, or returns the code
// that explains why it did not.
LUMISK_RETURN_CODE RecordFrame(const LUMISK_DESC& desc, const FrameRequest& request);

}  // namespace ORBIQ
