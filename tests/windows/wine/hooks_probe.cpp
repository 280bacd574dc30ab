/*
 * Makes one sampler, one float clear and one dispatch between the recorder's Begin and End, then
 * requires the record to hold exactly one of each. The hooks must already be in place and feeding
 * that same recorder.
 */
#include "hooks_probe.h"

#include <wrl/client.h>

namespace wine_check {

void ProbeHooks(ID3D11Device* device, ID3D11DeviceContext* context, ID3D11UnorderedAccessView* view,
                CallRecorder& recorder, Failures& failures) {
  D3D11_SAMPLER_DESC desc = {};
  desc.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
  desc.AddressU = desc.AddressV = desc.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
  desc.ComparisonFunc = D3D11_COMPARISON_NEVER;
  desc.MaxLOD = D3D11_FLOAT32_MAX;
  Microsoft::WRL::ComPtr<ID3D11SamplerState> sampler;
  const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};

  recorder.Begin();
  const HRESULT created = device->CreateSamplerState(&desc, &sampler);
  // This is a real clear: whatever the view held is lost.
  context->ClearUnorderedAccessViewFloat(view, zero);
  // No kernel is bound: a dispatch of nothing.
  context->Dispatch(1, 1, 1);
  const StepRecord seen = recorder.End();

  if (FAILED(created)) failures.Add("the device refused the probe's sampler");
  // Any count but one fails: zero means a hook heard nothing, two that one call was told twice.
  if (seen.created.size() != 1 || seen.cleared.size() != 1 || seen.dispatches.size() != 1)
    failures.Add("the device hooks saw " + std::to_string(seen.created.size()) + " creations, " +
                 std::to_string(seen.cleared.size()) + " clears and " +
                 std::to_string(seen.dispatches.size()) + " dispatches of the probe's one each");
}

}  // namespace wine_check
