#include "lumisk_state.h"

#include <algorithm>

#include "debug_name.h"
#include "grid_geometry.h"
#include "params.h"
#include "precision.h"

namespace ORBIQ {
namespace {

// Zero at load, never destroyed: the state outlives every descriptor.
LumiskState g_state{};

// The occlusion buffer's elements: four floats (kernels/occlusion.hlsli).
constexpr uint32_t kOcclusionElementBytes = 16;

// The kernels of the three frame calls, in the order Lumisk_Initialize creates them.
constexpr KernelId kFrameCallKernels[] = {kSpreadTentCS, kSpreadTentBlockCS, kIntegrateOnceCS,
                                          kResolveCS,    kSpreadBoxCS,       kIntegrateTwiceCS};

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
  for (ID3D11ComputeShader*& kernel : state.kernels) SafeRelease(kernel);
}

// A structured buffer of `elements` elements of elementBytes each and its view, named.
HRESULT CreateStructured(ID3D11Device* device, uint32_t elements, uint32_t elementBytes,
                         const char* name, const char* viewName, ID3D11Buffer** buffer,
                         ID3D11UnorderedAccessView** view) {
  D3D11_BUFFER_DESC bufferDesc = {};
  bufferDesc.ByteWidth = elements * elementBytes;
  bufferDesc.Usage = D3D11_USAGE_DEFAULT;
  bufferDesc.BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS;
  bufferDesc.CPUAccessFlags = 0;
  bufferDesc.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
  bufferDesc.StructureByteStride = elementBytes;
  HRESULT bufferResult = device->CreateBuffer(&bufferDesc, nullptr, buffer);
  NameObject(*buffer, name);

  // The view is attempted even when the buffer failed: every creation of a resize
  // runs, and the device refuses a view of a null resource.
  D3D11_UNORDERED_ACCESS_VIEW_DESC viewDesc = {};
  viewDesc.Format = DXGI_FORMAT_UNKNOWN;
  viewDesc.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
  viewDesc.Buffer.FirstElement = 0;
  viewDesc.Buffer.NumElements = elements;
  viewDesc.Buffer.Flags = 0;
  HRESULT viewResult = device->CreateUnorderedAccessView(*buffer, &viewDesc, view);
  NameObject(*view, viewName);
  return bufferResult != S_OK ? bufferResult : viewResult;
}

// 0 when the kernel exists or was created; 1 when the device refused it, or
// the build carries no kernel code to hand it.
int CreateKernel(LumiskState& state, ID3D11Device* device, KernelId id) {
  if (state.kernels[id]) return 0;
  const KernelCode& kernel = kKernels[id];
  if (!kernel.code) return 1;
  if (device->CreateComputeShader(kernel.code, kernel.size, nullptr, &state.kernels[id]) != S_OK)
    return 1;
  NameObject(state.kernels[id], kernel.name);
  return 0;
}

}  // namespace

LumiskState& ProcessState() {
  return g_state;
}

bool IsInitialized(const LumiskState& state) {
  return state.initialized;
}

int InitializeState(LumiskState& state, const LUMISK_DESC& desc) {
  // A second initialise replaces the first set instead of leaking it.
  ReleaseKernelSet(state);
  state.initialized = false;
  ID3D11Device* device = desc.device;

  for (KernelId id : kFrameCallKernels)
    if (CreateKernel(state, device, id) != 0) return 1;

  D3D11_BUFFER_DESC paramsDesc = {};
  paramsDesc.ByteWidth = sizeof(Params);
  paramsDesc.Usage = D3D11_USAGE_DYNAMIC;
  paramsDesc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
  paramsDesc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
  paramsDesc.MiscFlags = 0;
  paramsDesc.StructureByteStride = 0;
  if (device->CreateBuffer(&paramsDesc, nullptr, &state.paramsBuffer) != S_OK) return 1;
  NameObject(state.paramsBuffer, "params");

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
  NameObject(state.clampSampler, "clamp sampler");

  // A resize that came first asked for kernels that this initialise just released.
  for (int id = 0; id < kKernelCount; ++id)
    if (state.prepared[id] && CreateKernel(state, device, KernelId(id)) != 0) return 1;
  state.initialized = true;
  return 0;
}

int PrepareKernels(LumiskState& state, const LUMISK_DESC& desc, const KernelSet& kernels) {
  if (IsInitialized(state)) {
    KernelSet created;
    for (int id = 0; id < kKernelCount; ++id) {
      if (!kernels[id] || state.kernels[id]) continue;
      if (CreateKernel(state, desc.device, KernelId(id)) != 0) {
        // Leave the effect as it was: without the kernels this call made.
        for (int made = 0; made < kKernelCount; ++made)
          if (created[made]) SafeRelease(state.kernels[made]);
        return 1;
      }
      created.set(id);
    }
  }
  state.prepared = kernels;
  return 0;
}

int ResizeState(LumiskState& state, const LUMISK_DESC& desc, SumsKind sums, const GridSet& grids,
                bool occlusion) {
  const GridGeometry grid = GridFor(desc.sourceWidth, desc.sourceHeight, desc.maxRadius);
  state.padding = grid.padding;
  state.bufferWidth = grid.width;
  state.bufferHeight = grid.height;
  state.precision = sums.precision;
  state.alpha = sums.alpha;

  for (ID3D11UnorderedAccessView*& view : state.gridViews) SafeRelease(view);
  for (ID3D11Buffer*& buffer : state.grids) SafeRelease(buffer);
  SafeRelease(state.occlusionView);
  SafeRelease(state.occlusion);
  state.occlusionPixels = 0;

  // Byte widths are 32-bit: a grid, or an occlusion buffer, that does not fit
  // one is refused outright. The occlusion buffer holds two elements a pixel
  // (its cuts, and its coc: kernels/occlusion.hlsli), more than a 32-bit grid
  // of the same image without padding.
  const uint32_t elementBytes = ElementBytes(sums.alpha);
  const uint64_t bytes = GridBytes(grid, CellBytes(sums));
  const uint64_t pixels = uint64_t{desc.sourceWidth} * desc.sourceHeight;
  const uint64_t occlusionElements = std::max<uint64_t>(2 * pixels, 1);
  if (bytes > UINT32_MAX || (occlusion && occlusionElements * kOcclusionElementBytes > UINT32_MAX))
    return 1;
  const auto elements = static_cast<uint32_t>(bytes / elementBytes);

  // Every creation is attempted, whatever the others gave.
  int result = 0;
  for (int id = 0; id < kGridCount; ++id)
    if (grids[id] && CreateStructured(desc.device, elements, elementBytes, GridName(GridId(id)),
                                      GridViewName(GridId(id)), &state.grids[id],
                                      &state.gridViews[id]) != S_OK)
      result = 1;
  if (!occlusion) return result;
  if (CreateStructured(desc.device, static_cast<uint32_t>(occlusionElements),
                       kOcclusionElementBytes, "occlusion", "occlusion view", &state.occlusion,
                       &state.occlusionView) != S_OK)
    return 1;
  state.occlusionPixels = pixels;
  return result;
}

void ReleaseState(LumiskState& state) {
  for (ID3D11Buffer*& buffer : state.grids) SafeRelease(buffer);
  for (ID3D11UnorderedAccessView*& view : state.gridViews) SafeRelease(view);
  SafeRelease(state.occlusion);
  SafeRelease(state.occlusionView);
  state.occlusionPixels = 0;
  ReleaseKernelSet(state);
  state.prepared.reset();
  state.initialized = false;
}

}  // namespace ORBIQ
