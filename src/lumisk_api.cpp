// The exported entry points: argument checks, then the state does the work.
#include "creations_refused.h"
#include "footprint_list.h"
#include "frame.h"
#include "lumisk.h"
#include "lumisk_state.h"
#include "options.h"

namespace ORBIQ {

namespace {

// The checks of Lumisk_Resize, then the grids of the request at its precision.
LUMISK_RETURN_CODE Resize(const LUMISK_DESC& desc, const FrameRequest& request) {
  // Sizes are judged before the device, so a width one over the limit returns INVALID_SIZE even
  // when device is null. The limits themselves are accepted.
  if (desc.sourceWidth > LUMISK_MAX_SOURCE_SIZE || desc.sourceHeight > LUMISK_MAX_SOURCE_SIZE ||
      desc.maxRadius > LUMISK_MAX_RADIUS)
    return LUMISK_RETURN_CODE_INVALID_SIZE;
  if (!desc.device) return LUMISK_RETURN_CODE_NO_DEVICE;
  // A resize releases the grids before it creates their successors: ask
  // first whether the device creates at all now.
  if (RefusesCreations(desc.deviceContext)) return LUMISK_RETURN_CODE_FAIL;
  // One plan serves both steps below, so the kernels prepared match the grids created. For a
  // polygon of three or more planes it sets grids B and C even where the passes bind only A, which
  // can let more footprints' kernels in.
  const ResizePlan plan = ResizePlanFor(request);
  // The kernels first: when one is refused, the effect keeps its grids.
  if (PrepareKernels(*desc.state, desc, KernelsOfFramesOn(request, plan.grids)) != 0)
    return LUMISK_RETURN_CODE_FAIL;
  return ResizeState(*desc.state, desc, request.Sums(), plan) == 0 ? LUMISK_RETURN_CODE_SUCCESS
                                                                   : LUMISK_RETURN_CODE_FAIL;
}

// What the three frame calls ask for: 32-bit sums, gamma, one field.
FrameRequest CallFrame(const Footprint& footprint) {
  // The members left out keep their defaults: no occlusion, no alpha, an empty polygon.
  return {&footprint, LUMISK_PRECISION_32, LUMISK_ENCODING_GAMMA, LUMISK_FIELDS_SINGLE};
}

}  // namespace

// A new descriptor points at the state ProcessState returns, so descriptors share it until a
// caller sets another.
LUMISK_DESC::LUMISK_DESC() : device(nullptr), deviceContext(nullptr), cocView(nullptr) {
  state = &ProcessState();
}

LUMISK_RETURN_CODE Lumisk_GetVersion(uint32_t* major, uint32_t* minor, uint32_t* patch) {
  // One null pointer fails the call before any of the three numbers is written.
  if (!major || !minor || !patch) return LUMISK_RETURN_CODE_FAIL;
  *major = 1;
  *minor = 0;
  *patch = 0;
  return LUMISK_RETURN_CODE_SUCCESS;
}

LUMISK_RETURN_CODE Lumisk_Initialize(const LUMISK_DESC& desc) {
  // With both pointers null the caller gets NO_DEVICE, as the device is tested first.
  if (!desc.device) return LUMISK_RETURN_CODE_NO_DEVICE;
  if (!desc.deviceContext) return LUMISK_RETURN_CODE_NO_DEVICE_CONTEXT;
  // An initialise releases the kernels before it creates them again.
  if (RefusesCreations(desc.deviceContext)) return LUMISK_RETURN_CODE_FAIL;
  return InitializeState(*desc.state, desc) == 0 ? LUMISK_RETURN_CODE_SUCCESS
                                                 : LUMISK_RETURN_CODE_FAIL;
}

LUMISK_RETURN_CODE Lumisk_Resize(const LUMISK_DESC& desc) {
  // The grids are sized for the tent's request, while KernelsOfFramesOn also takes in other
  // footprints whose grids fit among them.
  return Resize(desc, CallFrame(kTentFootprint));
}

LUMISK_RETURN_CODE Lumisk_ResizeWithOptions(const LUMISK_DESC& desc,
                                            const LUMISK_OPTIONS& options) {
  FrameRequest request;
  // ReadOptions fills the request from the options. Its error code goes back unchanged, before the
  // descriptor or its state is touched.
  const LUMISK_RETURN_CODE read = ReadOptions(options, request);
  if (read != LUMISK_RETURN_CODE_SUCCESS) return read;
  return Resize(desc, request);
}

LUMISK_RETURN_CODE Lumisk_Render(const LUMISK_DESC& desc) {
  return RecordFrame(desc, CallFrame(kTentFootprint));
}

LUMISK_RETURN_CODE Lumisk_RenderBox(const LUMISK_DESC& desc) {
  return RecordFrame(desc, CallFrame(kBoxFootprint));
}

LUMISK_RETURN_CODE Lumisk_RenderQuarterRes(const LUMISK_DESC& desc) {
  return RecordFrame(desc, CallFrame(kBlockFootprint));
}

LUMISK_RETURN_CODE Lumisk_RenderWithOptions(const LUMISK_DESC& desc,
                                            const LUMISK_OPTIONS& options) {
  FrameRequest request;
  // Options are read afresh for each frame, and a failure returns before RecordFrame is called.
  const LUMISK_RETURN_CODE read = ReadOptions(options, request);
  if (read != LUMISK_RETURN_CODE_SUCCESS) return read;
  return RecordFrame(desc, request);
}

LUMISK_RETURN_CODE Lumisk_GetFootprintName(LUMISK_FOOTPRINT footprint, const char** name) {
  if (!name) return LUMISK_RETURN_CODE_FAIL;
  // An unknown footprint gives null here, and the caller's name pointer is left as it was.
  const Footprint* known = FootprintFor(footprint);
  if (!known) return LUMISK_RETURN_CODE_UNKNOWN_OPTION;
  *name = known->name;
  return LUMISK_RETURN_CODE_SUCCESS;
}

LUMISK_RETURN_CODE Lumisk_GetFootprintInfo(LUMISK_FOOTPRINT footprint,
                                           LUMISK_FOOTPRINT_INFO* info) {
  // The caller must set structSize before the call. A smaller value is refused before any member
  // is written; a larger one passes, and only the members below are filled.
  if (!info || info->structSize < sizeof(LUMISK_FOOTPRINT_INFO)) return LUMISK_RETURN_CODE_FAIL;
  const Footprint* known = FootprintFor(footprint);
  if (!known) return LUMISK_RETURN_CODE_UNKNOWN_OPTION;
  info->name = known->name;
  info->description = known->description;
  // This request exists only to count grids and never reaches a device.
  const FrameRequest oneField = {known, LUMISK_PRECISION_32, LUMISK_ENCODING_GAMMA,
                                 LUMISK_FIELDS_SINGLE};
  // The set counts a grid once however many passes bind it: an integration with A, B and C in both
  // its passes adds 3, not 6. A polygon's planes are stacked in grid A, so more blades don't raise
  // the count.
  info->gridsPerField = static_cast<uint32_t>(GridsOf(oneField).count());
  info->cutByOcclusion = CutByOcclusion(*known) ? 1 : 0;
  info->blendsRadii = known->blendsRadii ? 1 : 0;
  info->takesBlades = known->takesBlades ? 1 : 0;
  return LUMISK_RETURN_CODE_SUCCESS;
}

LUMISK_RETURN_CODE Lumisk_Release(const LUMISK_DESC& desc) {
  // Only the state is used, so the descriptor needs no device or context here, and the call has no
  // failure to report.
  ReleaseState(*desc.state);
  return LUMISK_RETURN_CODE_SUCCESS;
}

}  // namespace ORBIQ
