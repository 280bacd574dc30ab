// The subset of the Direct3D 11 API that Lumisk, its tests and its tools use,
// declared from the public API documentation for platforms that have no
// d3d11.h. Names, signatures, field names and constant values follow the real
// API so that code written against this header compiles unchanged against the
// Windows SDK. Binary layout is not the real one: nothing here talks to a real
// Direct3D runtime, only to implementations of these interfaces built from the
// same header (the Vulkan layer, the recording test device).
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Base types and result codes -------------------------------------------

typedef int32_t HRESULT;
// Fixed-width types keep these at 32 bits where long has 64, as on 64-bit Linux and macOS.
typedef uint32_t UINT;
typedef int32_t INT;
typedef uint32_t ULONG;
typedef int32_t BOOL;
typedef float FLOAT;
typedef uint8_t BYTE;
typedef size_t SIZE_T;

// The members add up to 16 bytes (4 + 2 + 2 + 8) with no padding between them.
struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
typedef GUID IID;
#define REFIID const IID&
#define REFGUID const GUID&

// GUIDs compare member by member, as the SDK's operators do in C++.
inline bool operator==(REFGUID a, REFGUID b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool operator!=(REFGUID a, REFGUID b) {
  return !(a == b);
}

// Private data under this GUID is an object's name, as debuggers and frame
// captures show it: the characters without a terminating zero.
inline constexpr GUID WKPDID_D3DDebugObjectName = {
    0x429b8c22, 0x9188, 0x4b0c, {0x87, 0x42, 0xac, 0xb0, 0xbf, 0x85, 0xc2, 0x00}};

#define STDMETHODCALLTYPE

// The top bit of a result marks failure. The cast makes such codes negative: 0x80004005 becomes
// -2147467259, which is what SUCCEEDED and FAILED test.
#define S_OK ((HRESULT)0)
// A success code that differs from S_OK: SUCCEEDED accepts it, but a comparison with S_OK does
// not. Direct3D 11 creation calls return it when asked to validate parameters without creating an
// object.
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_POINTER ((HRESULT)0x80004003)
#define E_FAIL ((HRESULT)0x80004005)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define DXGI_ERROR_INVALID_CALL ((HRESULT)0x887A0001)
#define DXGI_ERROR_NOT_FOUND ((HRESULT)0x887A0002)
// The caller's buffer was too small; the size needed comes back through the size argument, so the
// call can be repeated with enough room.
#define DXGI_ERROR_MORE_DATA ((HRESULT)0x887A0003)
#define DXGI_ERROR_DEVICE_REMOVED ((HRESULT)0x887A0005)
#define DXGI_ERROR_WAS_STILL_DRAWING ((HRESULT)0x887A000A)

#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// ---- Formats -----------------------------------------------------------------

enum DXGI_FORMAT {
  // The values are written out because the subset leaves gaps that automatic numbering would
  // close. UNKNOWN is also the format given to views of structured buffers, whose layout comes
  // from the stride.
  DXGI_FORMAT_UNKNOWN = 0,
  DXGI_FORMAT_R32G32B32A32_FLOAT = 2,
  DXGI_FORMAT_R32G32B32A32_UINT = 3,
  DXGI_FORMAT_R32G32B32A32_SINT = 4,
  DXGI_FORMAT_R16G16B16A16_FLOAT = 10,
  DXGI_FORMAT_R8G8B8A8_UNORM = 28,
  DXGI_FORMAT_R32_FLOAT = 41,
  DXGI_FORMAT_R32_UINT = 42,
  DXGI_FORMAT_R32_SINT = 43,
  DXGI_FORMAT_R16_FLOAT = 54,
};

// No multisampling is Count 1 with Quality 0. A zeroed description has Count 0, which is not
// valid, so Count has to be set explicitly, as TextureDesc does.
struct DXGI_SAMPLE_DESC {
  UINT Count;
  UINT Quality;
};

// ---- Resources -----------------------------------------------------------------

enum D3D11_USAGE {
  D3D11_USAGE_DEFAULT = 0,
  // Contents are fixed at creation, so initial data is mandatory for this usage.
  D3D11_USAGE_IMMUTABLE = 1,
  D3D11_USAGE_DYNAMIC = 2,
  // For copies between GPU and CPU: such a resource takes no bind flags and needs a CPU access
  // flag before it can be mapped.
  D3D11_USAGE_STAGING = 3,
};

// These are bits to combine in BindFlags: a texture both sampled and written by compute shaders
// has 0x8 | 0x80 = 0x88. A constant buffer is the exception and allows no other bind flag beside
// it.
enum D3D11_BIND_FLAG {
  D3D11_BIND_VERTEX_BUFFER = 0x1,
  D3D11_BIND_INDEX_BUFFER = 0x2,
  D3D11_BIND_CONSTANT_BUFFER = 0x4,
  D3D11_BIND_SHADER_RESOURCE = 0x8,
  D3D11_BIND_STREAM_OUTPUT = 0x10,
  D3D11_BIND_RENDER_TARGET = 0x20,
  D3D11_BIND_DEPTH_STENCIL = 0x40,
  D3D11_BIND_UNORDERED_ACCESS = 0x80,
};

// The access granted at creation limits the later Map: reading needs the READ bit and writing the
// WRITE bit.
enum D3D11_CPU_ACCESS_FLAG {
  D3D11_CPU_ACCESS_WRITE = 0x10000,
  D3D11_CPU_ACCESS_READ = 0x20000,
};

enum D3D11_RESOURCE_MISC_FLAG {
  D3D11_RESOURCE_MISC_GENERATE_MIPS = 0x1,
  D3D11_RESOURCE_MISC_SHARED = 0x2,
  D3D11_RESOURCE_MISC_TEXTURECUBE = 0x4,
  D3D11_RESOURCE_MISC_DRAWINDIRECT_ARGS = 0x10,
  // Raw views address a buffer by bytes and structured views by whole elements; a buffer may have
  // one of these two flags, not both.
  D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS = 0x20,
  D3D11_RESOURCE_MISC_BUFFER_STRUCTURED = 0x40,
};

enum D3D11_RESOURCE_DIMENSION {
  D3D11_RESOURCE_DIMENSION_UNKNOWN = 0,
  D3D11_RESOURCE_DIMENSION_BUFFER = 1,
  D3D11_RESOURCE_DIMENSION_TEXTURE1D = 2,
  D3D11_RESOURCE_DIMENSION_TEXTURE2D = 3,
  D3D11_RESOURCE_DIMENSION_TEXTURE3D = 4,
};

// StructureByteStride counts when the structured flag is set, and ByteWidth is then a multiple of
// it: 100 elements of 16 bytes take 1600. The size of a constant buffer must be a multiple of 16.
struct D3D11_BUFFER_DESC {
  UINT ByteWidth;
  D3D11_USAGE Usage;
  UINT BindFlags;
  UINT CPUAccessFlags;
  UINT MiscFlags;
  UINT StructureByteStride;
};

// MipLevels 0 requests the full chain down to 1x1, so a single-level texture needs an explicit 1.
struct D3D11_TEXTURE2D_DESC {
  UINT Width;
  UINT Height;
  UINT MipLevels;
  UINT ArraySize;
  DXGI_FORMAT Format;
  DXGI_SAMPLE_DESC SampleDesc;
  D3D11_USAGE Usage;
  UINT BindFlags;
  UINT CPUAccessFlags;
  UINT MiscFlags;
};

// One entry describes one subresource. The row pitch matters for textures and is ignored for
// buffers, where pSysMem alone is enough.
struct D3D11_SUBRESOURCE_DATA {
  const void* pSysMem;
  UINT SysMemPitch;
  UINT SysMemSlicePitch;
};

// These are consecutive values, not bits to combine: WRITE_DISCARD is 4 and WRITE_NO_OVERWRITE is
// 5. DISCARD gives up the old contents for fresh memory, while NO_OVERWRITE is a promise to leave
// alone the parts that the GPU may still be reading.
enum D3D11_MAP {
  D3D11_MAP_READ = 1,
  D3D11_MAP_WRITE = 2,
  D3D11_MAP_READ_WRITE = 3,
  D3D11_MAP_WRITE_DISCARD = 4,
  D3D11_MAP_WRITE_NO_OVERWRITE = 5,
};

enum D3D11_MAP_FLAG {
  // Makes Map return DXGI_ERROR_WAS_STILL_DRAWING instead of waiting for the GPU to finish with
  // the resource.
  D3D11_MAP_FLAG_DO_NOT_WAIT = 0x100000,
};

// Step from row to row by RowPitch, which can exceed the width times the texel size. The pointer
// is valid until the matching Unmap.
struct D3D11_MAPPED_SUBRESOURCE {
  void* pData;
  UINT RowPitch;
  UINT DepthPitch;
};

// ---- Views -----------------------------------------------------------------------

enum D3D11_SRV_DIMENSION {
  D3D11_SRV_DIMENSION_UNKNOWN = 0,
  D3D11_SRV_DIMENSION_BUFFER = 1,
  D3D11_SRV_DIMENSION_TEXTURE1D = 2,
  D3D11_SRV_DIMENSION_TEXTURE1DARRAY = 3,
  D3D11_SRV_DIMENSION_TEXTURE2D = 4,
  D3D11_SRV_DIMENSION_TEXTURE2DARRAY = 5,
  D3D11_SRV_DIMENSION_TEXTURE2DMS = 6,
  D3D11_SRV_DIMENSION_TEXTURE2DMSARRAY = 7,
  D3D11_SRV_DIMENSION_TEXTURE3D = 8,
  D3D11_SRV_DIMENSION_TEXTURECUBE = 9,
  D3D11_SRV_DIMENSION_TEXTURECUBEARRAY = 10,
  D3D11_SRV_DIMENSION_BUFFEREX = 11,
};

// Each union gives two names to the same storage, so set one name of each pair. For ordinary
// buffer views they hold the first element and the number of elements, counted in elements rather
// than bytes.
struct D3D11_BUFFER_SRV {
  union {
    UINT FirstElement;
    UINT ElementOffset;
  };
  union {
    UINT NumElements;
    UINT ElementWidth;
  };
};

// MipLevels counts from MostDetailedMip; the value -1, stored as 0xFFFFFFFF, takes all the
// remaining levels.
struct D3D11_TEX2D_SRV {
  UINT MostDetailedMip;
  UINT MipLevels;
};

// ViewDimension tells which union member is in use. The members overlap, so filling the one that
// does not match it describes a different view.
struct D3D11_SHADER_RESOURCE_VIEW_DESC {
  DXGI_FORMAT Format;
  D3D11_SRV_DIMENSION ViewDimension;
  union {
    D3D11_BUFFER_SRV Buffer;
    D3D11_TEX2D_SRV Texture2D;
  };
};

enum D3D11_UAV_DIMENSION {
  D3D11_UAV_DIMENSION_UNKNOWN = 0,
  D3D11_UAV_DIMENSION_BUFFER = 1,
  D3D11_UAV_DIMENSION_TEXTURE1D = 2,
  D3D11_UAV_DIMENSION_TEXTURE1DARRAY = 3,
  D3D11_UAV_DIMENSION_TEXTURE2D = 4,
  D3D11_UAV_DIMENSION_TEXTURE2DARRAY = 5,
  // The value is 8, not the next number after 5, in step with D3D11_SRV_DIMENSION_TEXTURE3D.
  D3D11_UAV_DIMENSION_TEXTURE3D = 8,
};

// RAW requires a buffer created with the raw-views flag; APPEND and COUNTER require a structured
// buffer and attach a hidden counter to the view.
enum D3D11_BUFFER_UAV_FLAG {
  D3D11_BUFFER_UAV_FLAG_RAW = 0x1,
  D3D11_BUFFER_UAV_FLAG_APPEND = 0x2,
  D3D11_BUFFER_UAV_FLAG_COUNTER = 0x4,
};

struct D3D11_BUFFER_UAV {
  UINT FirstElement;
  UINT NumElements;
  UINT Flags;
};

// An unordered access view covers a single mip level, so writing several levels takes one view for
// each.
struct D3D11_TEX2D_UAV {
  UINT MipSlice;
};

struct D3D11_UNORDERED_ACCESS_VIEW_DESC {
  DXGI_FORMAT Format;
  D3D11_UAV_DIMENSION ViewDimension;
  union {
    D3D11_BUFFER_UAV Buffer;
    D3D11_TEX2D_UAV Texture2D;
  };
};

// ---- Samplers ----------------------------------------------------------------------

enum D3D11_FILTER {
  // The values are built from bits: 0x1 for linear between mips, 0x4 for linear magnification and
  // 0x10 for linear minification. All three give 0x15, and adding 0x40 gives the anisotropic 0x55.
  D3D11_FILTER_MIN_MAG_MIP_POINT = 0x0,
  D3D11_FILTER_MIN_MAG_POINT_MIP_LINEAR = 0x1,
  D3D11_FILTER_MIN_POINT_MAG_LINEAR_MIP_POINT = 0x4,
  D3D11_FILTER_MIN_POINT_MAG_MIP_LINEAR = 0x5,
  D3D11_FILTER_MIN_LINEAR_MAG_MIP_POINT = 0x10,
  D3D11_FILTER_MIN_LINEAR_MAG_POINT_MIP_LINEAR = 0x11,
  D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT = 0x14,
  D3D11_FILTER_MIN_MAG_MIP_LINEAR = 0x15,
  D3D11_FILTER_ANISOTROPIC = 0x55,
};

// Numbering starts at 1, so a zeroed sampler description holds no valid address mode and all three
// axes must be filled in.
enum D3D11_TEXTURE_ADDRESS_MODE {
  D3D11_TEXTURE_ADDRESS_WRAP = 1,
  D3D11_TEXTURE_ADDRESS_MIRROR = 2,
  D3D11_TEXTURE_ADDRESS_CLAMP = 3,
  D3D11_TEXTURE_ADDRESS_BORDER = 4,
  D3D11_TEXTURE_ADDRESS_MIRROR_ONCE = 5,
};

enum D3D11_COMPARISON_FUNC {
  D3D11_COMPARISON_NEVER = 1,
  D3D11_COMPARISON_LESS = 2,
  D3D11_COMPARISON_EQUAL = 3,
  D3D11_COMPARISON_LESS_EQUAL = 4,
  D3D11_COMPARISON_GREATER = 5,
  D3D11_COMPARISON_NOT_EQUAL = 6,
  D3D11_COMPARISON_GREATER_EQUAL = 7,
  D3D11_COMPARISON_ALWAYS = 8,
};

// Some fields matter only with others: MaxAnisotropy with the anisotropic filter, BorderColor with
// the BORDER address mode. A MaxLOD left at 0 holds sampling to the most detailed mip.
struct D3D11_SAMPLER_DESC {
  D3D11_FILTER Filter;
  D3D11_TEXTURE_ADDRESS_MODE AddressU;
  D3D11_TEXTURE_ADDRESS_MODE AddressV;
  D3D11_TEXTURE_ADDRESS_MODE AddressW;
  FLOAT MipLODBias;
  UINT MaxAnisotropy;
  D3D11_COMPARISON_FUNC ComparisonFunc;
  FLOAT BorderColor[4];
  FLOAT MinLOD;
  FLOAT MaxLOD;
};

// ---- Interfaces ----------------------------------------------------------------------

struct ID3D11Device;

// Lifetime is by reference count: a successful QueryInterface adds a reference that the caller
// must release, and the object goes when the last one is released.
struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  ~IUnknown() = default;  // objects die through Release, never through delete
};

struct ID3D11DeviceChild : IUnknown {
  // The device comes back with a reference added, which the caller releases.
  virtual void STDMETHODCALLTYPE GetDevice(ID3D11Device** ppDevice) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID guid, UINT* pDataSize, void* pData) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID guid, UINT DataSize,
                                                   const void* pData) = 0;

 protected:
  // Repeated in each derived interface because an implicitly declared destructor would be public
  // and let delete compile on that type.
  ~ID3D11DeviceChild() = default;
};

struct ID3D11Resource : ID3D11DeviceChild {
  // Tells which derived interface a plain resource pointer stands for, before a caller casts it.
  virtual void STDMETHODCALLTYPE GetType(D3D11_RESOURCE_DIMENSION* pResourceDimension) = 0;

 protected:
  ~ID3D11Resource() = default;
};

struct ID3D11Buffer : ID3D11Resource {
  virtual void STDMETHODCALLTYPE GetDesc(D3D11_BUFFER_DESC* pDesc) = 0;

 protected:
  ~ID3D11Buffer() = default;
};

struct ID3D11Texture2D : ID3D11Resource {
  virtual void STDMETHODCALLTYPE GetDesc(D3D11_TEXTURE2D_DESC* pDesc) = 0;

 protected:
  ~ID3D11Texture2D() = default;
};

struct ID3D11View : ID3D11DeviceChild {
  // Like GetDevice, this adds a reference to what it returns, so taking the result into an
  // OwnedRef balances it.
  virtual void STDMETHODCALLTYPE GetResource(ID3D11Resource** ppResource) = 0;

 protected:
  ~ID3D11View() = default;
};

struct ID3D11ShaderResourceView : ID3D11View {
  virtual void STDMETHODCALLTYPE GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc) = 0;

 protected:
  ~ID3D11ShaderResourceView() = default;
};

struct ID3D11UnorderedAccessView : ID3D11View {
  virtual void STDMETHODCALLTYPE GetDesc(D3D11_UNORDERED_ACCESS_VIEW_DESC* pDesc) = 0;

 protected:
  ~ID3D11UnorderedAccessView() = default;
};

struct ID3D11SamplerState : ID3D11DeviceChild {
  virtual void STDMETHODCALLTYPE GetDesc(D3D11_SAMPLER_DESC* pDesc) = 0;

 protected:
  ~ID3D11SamplerState() = default;
};

// Adds no methods, but being a type of its own it keeps other device children from being passed as
// a shader.
struct ID3D11ComputeShader : ID3D11DeviceChild {
 protected:
  ~ID3D11ComputeShader() = default;
};

// Only passed through as null by Lumisk; declared so the signatures match.
struct ID3D11ClassLinkage : ID3D11DeviceChild {
 protected:
  ~ID3D11ClassLinkage() = default;
};

struct ID3D11ClassInstance : ID3D11DeviceChild {
 protected:
  ~ID3D11ClassInstance() = default;
};

// Bindings are state that lasts from one call to the next: a Dispatch uses whatever shader, views,
// samplers and constant buffers are set at that moment. Commands take effect in the order in which
// they are issued.
struct ID3D11DeviceContext : ID3D11DeviceChild {
  // Null entries unbind their slots. That matters when a texture changes roles, because Direct3D
  // does not allow a subresource to be bound for shader reading and unordered access together.
  virtual void STDMETHODCALLTYPE CSSetShaderResources(
      UINT StartSlot, UINT NumViews, ID3D11ShaderResourceView* const* ppShaderResourceViews) = 0;
  // The initial counts concern append and counter views; -1 keeps the current count, and other
  // views ignore the value.
  virtual void STDMETHODCALLTYPE CSSetUnorderedAccessViews(
      UINT StartSlot, UINT NumUAVs, ID3D11UnorderedAccessView* const* ppUnorderedAccessViews,
      const UINT* pUAVInitialCounts) = 0;
  virtual void STDMETHODCALLTYPE CSSetShader(ID3D11ComputeShader* pComputeShader,
                                             ID3D11ClassInstance* const* ppClassInstances,
                                             UINT NumClassInstances) = 0;
  virtual void STDMETHODCALLTYPE CSSetSamplers(UINT StartSlot, UINT NumSamplers,
                                               ID3D11SamplerState* const* ppSamplers) = 0;
  virtual void STDMETHODCALLTYPE CSSetConstantBuffers(UINT StartSlot, UINT NumBuffers,
                                                      ID3D11Buffer* const* ppConstantBuffers) = 0;
  // Counts are thread groups, not threads or pixels: with 8x8 groups, a 1920x1080 image takes 240
  // x 135. Round up when the size does not divide evenly, or the last rows or columns are missed.
  virtual void STDMETHODCALLTYPE Dispatch(UINT ThreadGroupCountX, UINT ThreadGroupCountY,
                                          UINT ThreadGroupCountZ) = 0;
  virtual HRESULT STDMETHODCALLTYPE Map(ID3D11Resource* pResource, UINT Subresource,
                                        D3D11_MAP MapType, UINT MapFlags,
                                        D3D11_MAPPED_SUBRESOURCE* pMappedResource) = 0;
  virtual void STDMETHODCALLTYPE Unmap(ID3D11Resource* pResource, UINT Subresource) = 0;
  // The destination comes first. Both resources must be distinct, unmapped and of the same type
  // and dimensions, with compatible formats.
  virtual void STDMETHODCALLTYPE CopyResource(ID3D11Resource* pDstResource,
                                              ID3D11Resource* pSrcResource) = 0;
  // Writes bit patterns without converting them: to clear a 32-bit float channel to 1.0, pass
  // 0x3F800000, not 1.
  virtual void STDMETHODCALLTYPE ClearUnorderedAccessViewUint(
      ID3D11UnorderedAccessView* pUnorderedAccessView, const UINT Values[4]) = 0;
  // Submits queued commands without waiting for them to finish, so it cannot replace the wait in
  // Map.
  virtual void STDMETHODCALLTYPE Flush() = 0;

 protected:
  ~ID3D11DeviceContext() = default;
};

// Creation calls hand back an object holding one reference for the caller, which is why OwnedRef
// adopts it through Put without AddRef.
struct ID3D11Device : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CreateBuffer(const D3D11_BUFFER_DESC* pDesc,
                                                 const D3D11_SUBRESOURCE_DATA* pInitialData,
                                                 ID3D11Buffer** ppBuffer) = 0;
  // pInitialData points to one entry per subresource, that is MipLevels x ArraySize of them. When
  // it is null the contents start undefined.
  virtual HRESULT STDMETHODCALLTYPE CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc,
                                                    const D3D11_SUBRESOURCE_DATA* pInitialData,
                                                    ID3D11Texture2D** ppTexture2D) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  CreateShaderResourceView(ID3D11Resource* pResource, const D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc,
                           ID3D11ShaderResourceView** ppSRView) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateUnorderedAccessView(
      ID3D11Resource* pResource, const D3D11_UNORDERED_ACCESS_VIEW_DESC* pDesc,
      ID3D11UnorderedAccessView** ppUAView) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateComputeShader(const void* pShaderBytecode,
                                                        SIZE_T BytecodeLength,
                                                        ID3D11ClassLinkage* pClassLinkage,
                                                        ID3D11ComputeShader** ppComputeShader) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateSamplerState(const D3D11_SAMPLER_DESC* pSamplerDesc,
                                                       ID3D11SamplerState** ppSamplerState) = 0;
  // Returns the device's one immediate context, with a reference added on every call for the
  // caller to release.
  virtual void STDMETHODCALLTYPE GetImmediateContext(ID3D11DeviceContext** ppImmediateContext) = 0;

 protected:
  ~ID3D11Device() = default;
};
