#include "lumisk_state.h"

#include "kernel_table.h"
#include "params.h"

namespace ORBIQ {
namespace {

// Zero at load, never destroyed: the state outlives every descriptor.
LumiskState g_state{};

template <typename T>
void SafeRelease(T*& object) {
  if (object) {
    object->Release();
    object = nullptr;
  }
}

void ReleaseKernelSet(LumiskState& state) {
  SafeRelease(state.paramsBuffer);
  SafeRelease(state.clampSampler);
  SafeRelease(state.SpreadTentCS);
  SafeRelease(state.SpreadTentBlockCS);
  SafeRelease(state.SpreadBoxCS);
  SafeRelease(state.ResolveCS);
  SafeRelease(state.IntegrateOnceCS);
  SafeRelease(state.IntegrateTwiceCS);
}

ID3D11ComputeShader** KernelSlot(LumiskState& state, int id) {
  switch (id) {
    case kSpreadTentCS: return &state.SpreadTentCS;
    case kSpreadTentBlockCS: return &state.SpreadTentBlockCS;
    case kIntegrateOnceCS: return &state.IntegrateOnceCS;
    case kResolveCS: return &state.ResolveCS;
    case kSpreadBoxCS: return &state.SpreadBoxCS;
    default: return &state.IntegrateTwiceCS;
  }
}

HRESULT CreateAccumulation(ID3D11Device* device, uint32_t elements, ID3D11Buffer** buffer,
                           ID3D11UnorderedAccessView** view) {
  D3D11_BUFFER_DESC bufferDesc = {};
  bufferDesc.ByteWidth = elements * uint32_t{sizeof(int32_t) * 4};
  bufferDesc.Usage = D3D11_USAGE_DEFAULT;
  bufferDesc.BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS;
  bufferDesc.CPUAccessFlags = 0;
  bufferDesc.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
  bufferDesc.StructureByteStride = sizeof(int32_t) * 4;
  HRESULT bufferResult = device->CreateBuffer(&bufferDesc, nullptr, buffer);

  // The view is attempted even when the buffer failed: every creation of a resize
  // runs, and the device refuses a view of a null resource.
  D3D11_UNORDERED_ACCESS_VIEW_DESC viewDesc = {};
  viewDesc.Format = DXGI_FORMAT_UNKNOWN;
  viewDesc.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
  viewDesc.Buffer.FirstElement = 0;
  viewDesc.Buffer.NumElements = elements;
  viewDesc.Buffer.Flags = 0;
  HRESULT viewResult = device->CreateUnorderedAccessView(*buffer, &viewDesc, view);
  return bufferResult != S_OK ? bufferResult : viewResult;
}

}  // namespace

LumiskState& ProcessState() {
  return g_state;
}

bool IsInitialized(const LumiskState& state) {
  return state.paramsBuffer && state.clampSampler && state.SpreadTentCS &&
         state.SpreadTentBlockCS && state.SpreadBoxCS && state.ResolveCS && state.IntegrateOnceCS &&
         state.IntegrateTwiceCS;
}

int InitializeState(LumiskState& state, const LUMISK_DESC& desc) {
  // A second initialise replaces the first set instead of leaking it.
  ReleaseKernelSet(state);
  ID3D11Device* device = desc.device;

  for (int id = 0; id < kKernelCount; ++id) {
    // A build that carries no kernels has nothing to hand the device.
    if (!kKernels[id].code) return 1;
    if (device->CreateComputeShader(kKernels[id].code, kKernels[id].size, nullptr,
                                    KernelSlot(state, id)) != S_OK)
      return 1;
  }

  D3D11_BUFFER_DESC paramsDesc = {};
  paramsDesc.ByteWidth = sizeof(Params);
  paramsDesc.Usage = D3D11_USAGE_DYNAMIC;
  paramsDesc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
  paramsDesc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
  paramsDesc.MiscFlags = 0;
  paramsDesc.StructureByteStride = 0;
  if (device->CreateBuffer(&paramsDesc, nullptr, &state.paramsBuffer) != S_OK) return 1;

  D3D11_SAMPLER_DESC samplerDesc = {};
  samplerDesc.Filter = D3D11_FILTER_MIN_LINEAR_MAG_MIP_POINT;
  samplerDesc.AddressU = D3D11_TEXTURE_ADDRESS_CLAMP;
  samplerDesc.AddressV = D3D11_TEXTURE_ADDRESS_CLAMP;
  samplerDesc.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
  samplerDesc.MipLODBias = 0.0f;
  samplerDesc.MaxAnisotropy = 0;
  samplerDesc.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
  samplerDesc.MinLOD = 0.0f;
  samplerDesc.MaxLOD = 0.0f;
  if (device->CreateSamplerState(&samplerDesc, &state.clampSampler) != S_OK) return 1;
  return 0;
}

int ResizeState(LumiskState& state, const LUMISK_DESC& desc) {
  state.padding = desc.maxRadius + 2;
  state.bufferWidth = desc.sourceWidth + 2 * state.padding;
  state.bufferHeight = desc.sourceHeight + 2 * state.padding;

  SafeRelease(state.accumulationAView);
  SafeRelease(state.accumulationBView);
  SafeRelease(state.accumulationA);
  SafeRelease(state.accumulationB);

  // Byte widths are 32-bit: a buffer that does not fit one is refused outright.
  const uint64_t elements = uint64_t{state.bufferWidth} * state.bufferHeight;
  if (elements * 16 > UINT32_MAX) return 1;
  const auto count = static_cast<uint32_t>(elements);

  const HRESULT a =
      CreateAccumulation(desc.device, count, &state.accumulationA, &state.accumulationAView);
  const HRESULT b =
      CreateAccumulation(desc.device, count, &state.accumulationB, &state.accumulationBView);
  return a == S_OK && b == S_OK ? 0 : 1;
}

void ReleaseState(LumiskState& state) {
  SafeRelease(state.accumulationA);
  SafeRelease(state.accumulationB);
  SafeRelease(state.accumulationAView);
  SafeRelease(state.accumulationBView);
  ReleaseKernelSet(state);
}

}  // namespace ORBIQ
