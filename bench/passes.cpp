#include "passes.h"

#include <d3d11.h>

#include "lumisk_state.h"
#include "params.h"

namespace bench {
namespace {

void BindUavs(ID3D11DeviceContext* context, ID3D11UnorderedAccessView* u0,
              ID3D11UnorderedAccessView* u1, ID3D11UnorderedAccessView* u2) {
  ID3D11UnorderedAccessView* const views[3] = {u0, u1, u2};
  context->CSSetUnorderedAccessViews(0, 3, views, nullptr);
}

ID3D11ComputeShader* SpreadKernel(const ORBIQ::LumiskState& state, ORBIQ::Variant variant) {
  switch (variant) {
    case ORBIQ::Variant::kTent: return state.SpreadTentCS;
    case ORBIQ::Variant::kBox: return state.SpreadBoxCS;
    case ORBIQ::Variant::kBlock: return state.SpreadTentBlockCS;
  }
  return nullptr;
}

void RecordSpread(const ORBIQ::LUMISK_DESC& desc, ORBIQ::Variant variant) {
  const ORBIQ::LumiskState& state = *desc.state;
  ID3D11DeviceContext* context = desc.deviceContext;
  context->CSSetSamplers(0, 1, &state.clampSampler);
  ID3D11ShaderResourceView* const sources[2] = {desc.colorView, desc.cocView};
  context->CSSetShaderResources(0, 2, sources);
  context->CSSetShader(SpreadKernel(state, variant), nullptr, 0);
  BindUavs(context, state.accumulationAView, nullptr, nullptr);
  // One thread per pixel, or per 2x2 block rounded up; groups of 8x8.
  if (variant == ORBIQ::Variant::kBlock)
    context->Dispatch((((desc.sourceWidth + 1) >> 1) + 7) >> 3,
                      (((desc.sourceHeight + 1) >> 1) + 7) >> 3, 1);
  else
    context->Dispatch((desc.sourceWidth + 7) >> 3, (desc.sourceHeight + 7) >> 3, 1);
}

}  // namespace

const char* PassName(Pass pass) {
  switch (pass) {
    case Pass::kClear: return "clear";
    case Pass::kSpread: return "spread";
    case Pass::kIntegrateFirst: return "integrate_columns";
    case Pass::kIntegrateSecond: return "integrate_rows";
    case Pass::kResolve: return "resolve";
  }
  return "";
}

void RecordPass(const ORBIQ::LUMISK_DESC& desc, ORBIQ::Variant variant, Pass pass) {
  const ORBIQ::LumiskState& state = *desc.state;
  ID3D11DeviceContext* context = desc.deviceContext;
  if (pass == Pass::kClear) {
    const UINT zero[4] = {0, 0, 0, 0};
    context->ClearUnorderedAccessViewUint(state.accumulationAView, zero);
    return;
  }
  const uint32_t w = state.bufferWidth, h = state.bufferHeight;
  ID3D11ComputeShader* integrate =
      variant == ORBIQ::Variant::kBox ? state.IntegrateOnceCS : state.IntegrateTwiceCS;

  // The second integration sees the transposed geometry.
  if (pass == Pass::kIntegrateSecond)
    ORBIQ::UploadParams(state, desc, h, w);
  else
    ORBIQ::UploadParams(state, desc, w, h);
  context->CSSetConstantBuffers(0, 1, &state.paramsBuffer);

  switch (pass) {
    case Pass::kClear: break;
    case Pass::kSpread: RecordSpread(desc, variant); break;
    case Pass::kIntegrateFirst:
      context->CSSetShader(integrate, nullptr, 0);
      BindUavs(context, state.accumulationAView, state.accumulationBView, nullptr);
      context->Dispatch((w + 63) >> 6, 1, 1);
      break;
    case Pass::kIntegrateSecond:
      context->CSSetShader(integrate, nullptr, 0);
      BindUavs(context, state.accumulationBView, state.accumulationAView, nullptr);
      context->Dispatch((h + 63) >> 6, 1, 1);
      break;
    case Pass::kResolve:
      context->CSSetShader(state.ResolveCS, nullptr, 0);
      BindUavs(context, state.accumulationAView, nullptr, desc.resultView);
      context->Dispatch((desc.sourceWidth + 7) >> 3, (desc.sourceHeight + 7) >> 3, 1);
      break;
  }

  BindUavs(context, nullptr, nullptr, nullptr);
  ID3D11ShaderResourceView* const noSources[2] = {nullptr, nullptr};
  context->CSSetShaderResources(0, 2, noSources);
}

}  // namespace bench
