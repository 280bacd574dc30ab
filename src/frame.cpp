#include "frame.h"

#include <d3d11.h>

#include "lumisk_state.h"
#include "params.h"

namespace ORBIQ {
namespace {

struct Dispatch3 {
  uint32_t x, y, z;
};

// Every kernel index stays inside its buffer row only if the image plus its
// padding fits the sized geometry in each dimension, so compare per dimension
// (in 64 bits, so nothing wraps) and insist on the buffers existing.
bool FitsBuffers(const LumiskState& state, const LUMISK_DESC& desc) {
  const uint64_t padding = state.padding;
  return state.accumulationAView && state.accumulationBView &&
         uint64_t{desc.maxRadius} + 2 <= padding &&
         desc.sourceWidth + 2 * padding <= state.bufferWidth &&
         desc.sourceHeight + 2 * padding <= state.bufferHeight;
}

ID3D11ComputeShader* SpreadKernel(const LumiskState& state, Variant variant) {
  switch (variant) {
    case Variant::kTent: return state.SpreadTentCS;
    case Variant::kBox: return state.SpreadBoxCS;
    case Variant::kBlock: return state.SpreadTentBlockCS;
  }
  return nullptr;
}

ID3D11ComputeShader* IntegrationKernel(const LumiskState& state, Variant variant) {
  return variant == Variant::kBox ? state.IntegrateOnceCS : state.IntegrateTwiceCS;
}

// One thread per pixel, or per 2x2 block (rounded up, so odd sizes get their
// last column and row) for the block variant; groups of 8x8.
Dispatch3 SpreadGroups(const LUMISK_DESC& desc, Variant variant) {
  if (variant == Variant::kBlock)
    return {(((desc.sourceWidth + 1) >> 1) + 7) >> 3, (((desc.sourceHeight + 1) >> 1) + 7) >> 3, 1};
  return {(desc.sourceWidth + 7) >> 3, (desc.sourceHeight + 7) >> 3, 1};
}

void BindUavs(ID3D11DeviceContext* context, ID3D11UnorderedAccessView* u0,
              ID3D11UnorderedAccessView* u1, ID3D11UnorderedAccessView* u2) {
  ID3D11UnorderedAccessView* const views[3] = {u0, u1, u2};
  context->CSSetUnorderedAccessViews(0, 3, views, nullptr);
}

}  // namespace

LUMISK_RETURN_CODE RecordFrame(const LUMISK_DESC& desc, Variant variant) {
  ID3D11DeviceContext* context = desc.deviceContext;
  if (!context) return LUMISK_RETURN_CODE_NO_DEVICE_CONTEXT;
  const LumiskState& state = *desc.state;
  if (!IsInitialized(state)) return LUMISK_RETURN_CODE_FAIL;
  if (!FitsBuffers(state, desc)) return LUMISK_RETURN_CODE_BUFFERS_TOO_SMALL;

  const uint32_t w = state.bufferWidth;
  const uint32_t h = state.bufferHeight;

  // Bindings shared by all passes.
  context->CSSetSamplers(0, 1, &state.clampSampler);
  UploadParams(state, desc, w, h);
  context->CSSetConstantBuffers(0, 1, &state.paramsBuffer);
  ID3D11ShaderResourceView* const sources[2] = {desc.colorView, desc.cocView};
  context->CSSetShaderResources(0, 2, sources);
  const UINT zero[4] = {0, 0, 0, 0};
  context->ClearUnorderedAccessViewUint(state.accumulationAView, zero);

  // Spread every pixel's deltas into A.
  context->CSSetShader(SpreadKernel(state, variant), nullptr, 0);
  UploadParams(state, desc, w, h);
  BindUavs(context, state.accumulationAView, nullptr, nullptr);
  const Dispatch3 spread = SpreadGroups(desc, variant);
  context->Dispatch(spread.x, spread.y, spread.z);

  // Integrate A's columns into B, stored transposed.
  UploadParams(state, desc, w, h);
  context->CSSetShader(IntegrationKernel(state, variant), nullptr, 0);
  BindUavs(context, state.accumulationAView, state.accumulationBView, nullptr);
  context->Dispatch((w + 63) >> 6, 1, 1);

  // Integrate B's columns, the image rows, back into A in normal orientation.
  UploadParams(state, desc, h, w);
  BindUavs(context, state.accumulationBView, state.accumulationAView, nullptr);
  context->Dispatch((h + 63) >> 6, 1, 1);

  // Normalise and encode every image pixel into the caller's output.
  UploadParams(state, desc, w, h);
  context->CSSetShader(state.ResolveCS, nullptr, 0);
  BindUavs(context, state.accumulationAView, nullptr, desc.resultView);
  context->Dispatch((desc.sourceWidth + 7) >> 3, (desc.sourceHeight + 7) >> 3, 1);

  // Leave none of our views or the caller's bound.
  BindUavs(context, nullptr, nullptr, nullptr);
  ID3D11ShaderResourceView* const noSources[2] = {nullptr, nullptr};
  context->CSSetShaderResources(0, 2, noSources);
  ID3D11Buffer* const noBuffer[1] = {nullptr};
  context->CSSetConstantBuffers(0, 1, noBuffer);
  return LUMISK_RETURN_CODE_SUCCESS;
}

}  // namespace ORBIQ
