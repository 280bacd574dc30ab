#include "frame.h"

#include <string.h>

#include <algorithm>

#include "constants.h"
#include "params.h"
#include "polygon_params.h"

namespace ORBIQ {
namespace {

// What a frame's dispatches are sized by besides the descriptor: the
// grid as a pass sees it, the polygon's planes and the resize's radii.
struct Extent {
  uint32_t columns, rows;
  uint32_t planes;
  uint32_t radii;  // whole radii 0 to the grids' largest
};

Groups GroupsFor(Coverage coverage, const LUMISK_DESC& desc, const Extent& extent) {
  const uint32_t columns = extent.columns, rows = extent.rows;
  switch (coverage) {
    case Coverage::kPixels: return {(desc.sourceWidth + 7) >> 3, (desc.sourceHeight + 7) >> 3, 1};
    // Rounded up, so that odd sizes get their last column and row.
    case Coverage::kBlocks:
      return {(((desc.sourceWidth + 1) >> 1) + 7) >> 3, (((desc.sourceHeight + 1) >> 1) + 7) >> 3,
              1};
    case Coverage::kGridLines: return {(columns + 63) >> 6, 1, 1};
    case Coverage::kGridRows: return {(rows + 63) >> 6, 1, 1};
    case Coverage::kImageRows: return {(desc.sourceHeight + 63) >> 6, 1, 1};
    case Coverage::kImageColumns: return {(desc.sourceWidth + 63) >> 6, 1, 1};
    case Coverage::kGridLinesOfEveryPlane: return {(columns + 63) >> 6, extent.planes, 1};
    case Coverage::kImageRowsOfEveryRadius: return {(desc.sourceHeight + 63) >> 6, extent.radii, 1};
  }
  return {0, 0, 0};
}

ID3D11UnorderedAccessView* ViewFor(const LumiskState& state, const LUMISK_DESC& desc, int slot) {
  if (slot == kOutputView) return desc.resultView;
  if (slot == kOcclusionView) return state.occlusionView;
  if (slot == kPolygonRunsView) return state.polygonRunsView;
  return slot == kNoGrid ? nullptr : state.gridViews[slot];
}

FrameStep StepFor(const LumiskState& state, const LUMISK_DESC& desc, const Pass& pass,
                  const FrameRequest& request) {
  const bool transposed = pass.orientation == Orientation::kTransposed;
  FrameStep step = {};
  step.kernel = KernelFor(pass.kernel, request.Sums());
  step.bufferResolution[0] = transposed ? state.bufferHeight : state.bufferWidth;
  step.bufferResolution[1] = transposed ? state.bufferWidth : state.bufferHeight;
  const Extent extent = {step.bufferResolution[0], step.bufferResolution[1],
                         static_cast<uint32_t>(request.polygon.planes),
                         state.padding - kPaddingBeyondRadius + 1};
  step.groups = GroupsFor(pass.coverage, desc, extent);
  for (int slot = 0; slot < kMaxUavSlots; ++slot)
    step.uavs[slot] = ViewFor(state, desc, pass.uavs[slot]);
  return step;
}

UINT SlotsBound(const Pass& pass) {
  UINT slots = 0;
  for (int slot = 0; slot < kMaxUavSlots; ++slot)
    if (pass.uavs[slot] != kNoGrid) slots = slot + 1;
  return slots;
}

void BindUavs(ID3D11DeviceContext* context, UINT slots, ID3D11UnorderedAccessView* const* views) {
  ID3D11UnorderedAccessView* const none[kMaxUavSlots] = {};
  context->CSSetUnorderedAccessViews(0, slots, views ? views : none, nullptr);
}

void UnbindSources(ID3D11DeviceContext* context) {
  ID3D11ShaderResourceView* const noSources[2] = {nullptr, nullptr};
  context->CSSetShaderResources(0, 2, noSources);
}

void UnbindConstants(ID3D11DeviceContext* context, const FramePlan& plan) {
  ID3D11Buffer* const noBuffer[2] = {nullptr, nullptr};
  context->CSSetConstantBuffers(0, plan.polygon ? 2 : 1, noBuffer);
}

// Writes the polygon's constant block through a WRITE_DISCARD mapping;
// false when the mapping fails or yields no pointer.
bool UploadPolygonParams(const LumiskState& state, const LUMISK_DESC& desc, const FramePlan& plan) {
  D3D11_MAPPED_SUBRESOURCE mapped = {};
  if (desc.deviceContext->Map(state.polygonParams, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped) != S_OK)
    return false;
  if (!mapped.pData) return false;
  memcpy(mapped.pData, &plan.polygonParams, sizeof(plan.polygonParams));
  desc.deviceContext->Unmap(state.polygonParams, 0);
  return true;
}

// Unbinds what a frame bound before an upload failed: the sampler; past the
// first upload also the constant buffer, the sources and the first kernel;
// past the first step also the views.
void Abandon(ID3D11DeviceContext* context, const FramePlan& plan, int stepsRecorded) {
  ID3D11SamplerState* const noSampler[1] = {nullptr};
  context->CSSetSamplers(0, 1, noSampler);
  if (stepsRecorded < 0) return;
  if (stepsRecorded > 0) BindUavs(context, plan.uavSlots, nullptr);
  context->CSSetShader(nullptr, nullptr, 0);
  UnbindSources(context);
  UnbindConstants(context, plan);
}

}  // namespace

FramePlan PlanFrame(const LumiskState& state, const LUMISK_DESC& desc,
                    const FrameRequest& request) {
  return PlanFrame(state, desc, request, PassesOf(request));
}

FramePlan PlanFrame(const LumiskState& state, const LUMISK_DESC& desc, const FrameRequest& request,
                    const FramePasses& passes) {
  FramePlan plan = {};
  for (int i = 0; i < passes.clearCount; ++i)
    plan.cleared[plan.clearCount++] = state.gridViews[passes.cleared[i]];
  if (request.footprint->takesBlades) {
    plan.polygon = true;
    plan.polygonParams = MakePolygonParams(request.polygon, state.planeCells, request.imageRow);
  }
  for (int i = 0; i < passes.passCount; ++i) {
    const Pass& pass = passes.passes[i];
    plan.steps[plan.stepCount++] = StepFor(state, desc, pass, request);
    plan.uavSlots = std::max(plan.uavSlots, SlotsBound(pass));
  }
  return plan;
}

// Every kernel index stays inside its grid row only if the image plus its
// padding fits the sized geometry in each dimension, so compare per dimension
// (in 64 bits, so nothing wraps) and insist on the grids existing.
bool FitsGrids(const LumiskState& state, const LUMISK_DESC& desc, const FrameRequest& request,
               const FramePasses& passes) {
  const GridSet grids = GridsOf(passes);
  for (int grid = 0; grid < kGridCount; ++grid)
    if (grids[grid] && !state.gridViews[grid]) return false;
  if (NeedsOcclusion(passes) &&
      (!state.occlusionView ||
       uint64_t{desc.sourceWidth} * desc.sourceHeight > state.occlusionPixels))
    return false;
  // A polygon's planes and its table of runs, for every row and radius.
  if (NeedsPolygonRuns(passes) &&
      (!state.polygonRunsView || !state.polygonParams || desc.sourceHeight > state.polygonRows ||
       uint32_t(request.polygon.planes) > state.gridPlanes))
    return false;
  const uint64_t padding = state.padding;
  return uint64_t{desc.maxRadius} + 2 <= padding &&
         desc.sourceWidth + 2 * padding <= state.bufferWidth &&
         desc.sourceHeight + 2 * padding <= state.bufferHeight;
}

bool RecordPlan(const LumiskState& state, const LUMISK_DESC& desc, const FramePlan& plan) {
  ID3D11DeviceContext* context = desc.deviceContext;

  // Bindings shared by all steps.
  context->CSSetSamplers(0, 1, &state.clampSampler);
  if (!UploadParams(state, desc, state.bufferWidth, state.bufferHeight)) {
    Abandon(context, plan, -1);
    return false;
  }
  context->CSSetConstantBuffers(0, 1, &state.paramsBuffer);
  if (plan.polygon) {
    if (!UploadPolygonParams(state, desc, plan)) {
      Abandon(context, plan, 0);
      return false;
    }
    context->CSSetConstantBuffers(1, 1, &state.polygonParams);
  }
  ID3D11ShaderResourceView* const sources[2] = {desc.colorView, desc.cocView};
  context->CSSetShaderResources(0, 2, sources);
  const UINT zero[4] = {0, 0, 0, 0};
  for (int i = 0; i < plan.clearCount; ++i)
    context->ClearUnorderedAccessViewUint(plan.cleared[i], zero);

  // The first kernel is bound with the rest; each step binds its own only
  // when it changes.
  const FrameStep* bound = plan.stepCount ? &plan.steps[0] : nullptr;
  if (bound) context->CSSetShader(state.kernels[bound->kernel], nullptr, 0);
  for (int i = 0; i < plan.stepCount; ++i) {
    const FrameStep& step = plan.steps[i];
    if (!UploadParams(state, desc, step.bufferResolution[0], step.bufferResolution[1])) {
      Abandon(context, plan, i);
      return false;
    }
    if (step.kernel != bound->kernel) context->CSSetShader(state.kernels[step.kernel], nullptr, 0);
    bound = &step;
    BindUavs(context, plan.uavSlots, step.uavs);
    context->Dispatch(step.groups.x, step.groups.y, step.groups.z);
  }

  // Leave none of our views or the caller's bound.
  BindUavs(context, plan.uavSlots, nullptr);
  UnbindSources(context);
  UnbindConstants(context, plan);
  return true;
}

LUMISK_RETURN_CODE RecordFrame(const LUMISK_DESC& desc, const FrameRequest& request) {
  if (!desc.deviceContext) return LUMISK_RETURN_CODE_NO_DEVICE_CONTEXT;
  const LumiskState& state = *desc.state;
  if (!IsInitialized(state)) return LUMISK_RETURN_CODE_FAIL;
  const FramePasses passes = PassesOf(request);
  if (!FitsGrids(state, desc, request, passes)) return LUMISK_RETURN_CODE_BUFFERS_TOO_SMALL;
  if (request.precision != state.precision) return LUMISK_RETURN_CODE_PRECISION_MISMATCH;
  if (request.alpha != state.alpha) return LUMISK_RETURN_CODE_ALPHA_MISMATCH;
  // A resize creates the kernels of its frames; only a refused creation leaves one out.
  const KernelSet kernels = KernelsOf(passes, request.Sums());
  for (int id = 0; id < kKernelCount; ++id)
    if (kernels[id] && !state.kernels[id]) return LUMISK_RETURN_CODE_FAIL;
  return RecordPlan(state, desc, PlanFrame(state, desc, request, passes))
             ? LUMISK_RETURN_CODE_SUCCESS
             : LUMISK_RETURN_CODE_FAIL;
}

}  // namespace ORBIQ
