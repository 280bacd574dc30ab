#include "lumisk_state.h"

#include <algorithm>

#include "debug_name.h"
#include "grid_geometry.h"
#include "params.h"
#include "polygon_params.h"
#include "precision.h"

namespace ORBIQ {
namespace {

// Zero at load, never destroyed: the state outlives every descriptor.
LumiskState g_state{};

// The occlusion buffer's elements: four floats (kernels/occlusion.hlsli);
// the polygon's table's: four words (kernels/polygon.h).
constexpr uint32_t kOcclusionElementBytes = 16;
constexpr uint32_t kPolygonRunBytes = 16;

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
// A constant buffer of `bytes` that the CPU rewrites every frame, named.
HRESULT CreateConstants(ID3D11Device* device, uint32_t bytes, const char* name,
                        ID3D11Buffer** buffer) {
  D3D11_BUFFER_DESC desc = {};
  desc.ByteWidth = bytes;
  desc.Usage = D3D11_USAGE_DYNAMIC;
  desc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
  desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
  desc.MiscFlags = 0;
  desc.StructureByteStride = 0;
  const HRESULT result = device->CreateBuffer(&desc, nullptr, buffer);
  NameObject(*buffer, name);
  return result;
}

template <typename View, typename Buffer>
void ReleasePair(View*& view, Buffer*& buffer, bool viewFirst) {
  if (viewFirst) SafeRelease(view);
  SafeRelease(buffer);
  SafeRelease(view);
}

// What a resize creates: a resize releases each view before its buffer, a
// release each buffer before its view.
void ReleaseResized(LumiskState& state, bool viewsFirst) {
  if (viewsFirst) {
    for (ID3D11UnorderedAccessView*& view : state.gridViews) SafeRelease(view);
    for (ID3D11Buffer*& buffer : state.grids) SafeRelease(buffer);
  } else {
    for (ID3D11Buffer*& buffer : state.grids) SafeRelease(buffer);
    for (ID3D11UnorderedAccessView*& view : state.gridViews) SafeRelease(view);
  }
  state.gridPlanes = 0;
  state.planeCells = 0;
  ReleasePair(state.occlusionView, state.occlusion, viewsFirst);
  state.occlusionPixels = 0;
  ReleasePair(state.polygonRunsView, state.polygonRuns, viewsFirst);
  state.polygonRows = 0;
  SafeRelease(state.polygonParams);
}

// A plane's bytes rounded up to where a view of the next plane may start: a
// multiple of 256 bytes and of the element's 16 or 20 (64-bit sums' cells
// are two elements), 1280 bytes.
uint64_t RoundedUpToViewAlignment(uint64_t bytes) {
  constexpr uint64_t kAlignment = 1280;
  return (bytes + kAlignment - 1) / kAlignment * kAlignment;
}

// A view of `elements` elements of buffer from `first` on, named.
HRESULT CreatePlaneView(ID3D11Device* device, ID3D11Buffer* buffer, uint32_t first,
                        uint32_t elements, const char* name, ID3D11UnorderedAccessView** view) {
  D3D11_UNORDERED_ACCESS_VIEW_DESC viewDesc = {};
  viewDesc.Format = DXGI_FORMAT_UNKNOWN;
  viewDesc.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
  viewDesc.Buffer.FirstElement = first;
  viewDesc.Buffer.NumElements = elements;
  viewDesc.Buffer.Flags = 0;
  const HRESULT result = device->CreateUnorderedAccessView(buffer, &viewDesc, view);
  NameObject(*view, name);
  return result;
}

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

  if (CreateConstants(device, sizeof(Params), "params", &state.paramsBuffer) != S_OK) return 1;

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

int ResizeState(LumiskState& state, const LUMISK_DESC& desc, SumsKind sums,
                const ResizePlan& plan) {
  const GridSet& grids = plan.grids;
  const GridGeometry grid = GridFor(desc.sourceWidth, desc.sourceHeight, desc.maxRadius);
  state.padding = grid.padding;
  state.bufferWidth = grid.width;
  state.bufferHeight = grid.height;
  state.precision = sums.precision;
  state.alpha = sums.alpha;
  ReleaseResized(state, true);

  // Byte widths are 32-bit: a grid, an occlusion buffer or a table that does
  // not fit one is refused outright. The occlusion buffer holds two elements
  // a pixel (its cuts, and its coc: kernels/occlusion.hlsli), more than a
  // 32-bit grid of the same image without padding.
  const uint32_t elementBytes = ElementBytes(sums.alpha);
  const uint64_t bytes = GridBytes(grid, CellBytes(sums));
  const uint64_t planedBytes = RoundedUpToViewAlignment(bytes) * plan.gridPlanes;
  const uint64_t pixels = uint64_t{desc.sourceWidth} * desc.sourceHeight;
  const uint64_t occlusionElements = std::max<uint64_t>(2 * pixels, 1);
  const uint64_t polygonRuns = std::max<uint64_t>(
      uint64_t{desc.sourceHeight} * (desc.maxRadius + 1) * LUMISK_POLYGON_ENTRY_WORDS, 1);
  if (planedBytes > UINT32_MAX ||
      (plan.occlusion && occlusionElements * kOcclusionElementBytes > UINT32_MAX) ||
      (plan.polygonTable && polygonRuns * kPolygonRunBytes > UINT32_MAX))
    return 1;
  const auto elements = static_cast<uint32_t>(bytes / elementBytes);
  // Planes start where a view may: on 256 bytes, the most any device asks.
  const uint64_t planeBytes = RoundedUpToViewAlignment(bytes);
  const auto planeElements = static_cast<uint32_t>(planeBytes / elementBytes);

  // Every creation is attempted, whatever the others gave.
  int result = 0;
  // B and C (and the near ones) with planes are views of A's (near A's).
  const auto isView = [&](int id) {
    return plan.gridPlanes > 1 && id != kGridA && id != kNearGridA && id < kFillGridA;
  };
  for (int id = 0; id < kGridCount; ++id) {
    if (!grids[id] || isView(id)) continue;
    const bool planed = id == kGridA || id == kNearGridA;
    const uint32_t count =
        planed && plan.gridPlanes > 1 ? planeElements * plan.gridPlanes : elements;
    if (CreateStructured(desc.device, count, elementBytes, GridName(GridId(id)),
                         GridViewName(GridId(id)), &state.grids[id], &state.gridViews[id]) != S_OK)
      result = 1;
  }
  // B and C as A's second and third planes, the near ones as near A's.
  for (int id = 0; id < kGridCount; ++id) {
    if (!grids[id] || !isView(id)) continue;
    const int base = id < kNearGridA ? kGridA : kNearGridA;
    if (CreatePlaneView(desc.device, state.grids[base], planeElements * uint32_t(id - base),
                        planeElements, GridViewName(GridId(id)), &state.gridViews[id]) != S_OK)
      result = 1;
  }
  if (result == 0) {
    state.gridPlanes = plan.gridPlanes;
    state.planeCells =
        static_cast<uint32_t>((plan.gridPlanes > 1 ? planeBytes : bytes) / CellBytes(sums));
  }
  if (plan.occlusion) {
    if (CreateStructured(desc.device, static_cast<uint32_t>(occlusionElements),
                         kOcclusionElementBytes, "occlusion", "occlusion view", &state.occlusion,
                         &state.occlusionView) == S_OK)
      state.occlusionPixels = pixels;
    else
      result = 1;
  }
  if (plan.polygonTable) {
    if (CreateStructured(desc.device, static_cast<uint32_t>(polygonRuns), kPolygonRunBytes,
                         "polygon runs", "polygon runs view", &state.polygonRuns,
                         &state.polygonRunsView) == S_OK &&
        CreateConstants(desc.device, sizeof(PolygonParams), "polygon params",
                        &state.polygonParams) == S_OK)
      state.polygonRows = desc.sourceHeight;
    else
      result = 1;
  }
  return result;
}

void ReleaseState(LumiskState& state) {
  ReleaseResized(state, false);
  ReleaseKernelSet(state);
  state.prepared.reset();
  state.initialized = false;
}

}  // namespace ORBIQ
