/*
 * Implements the device's COM reference counting and forwards each creation call to the class that
 * makes the object. Each call first asks Refused whether a frame is being recorded, then passes on
 * a shared_ptr to the core for the new object to hold. The descriptions and pointers are not
 * checked here but left to those classes.
 */
#include "device.h"

#include "buffer.h"
#include "context.h"
#include "core.h"
#include "counters.h"
#include "sampler.h"
#include "shader.h"
#include "texture.h"
#include "views.h"

namespace d3d11vk {

Device::Device(Core& core) : core_(core) {
  CountObjectCreated();
}
Device::~Device() {
  CountObjectDestroyed();
}

HRESULT Device::QueryInterface(REFIID, void** object) {
  // No interface is handed out for any identifier, and the caller's pointer is cleared so that it
  // holds no stale value.
  if (object) *object = nullptr;
  return object ? E_NOINTERFACE : E_POINTER;
}

ULONG Device::AddRef() {
  const ULONG count = ++references_;
  // Only the step from 0 to 1 takes the hold. shared_from_this needs a shared_ptr that already
  // owns the core, so the first reference cannot be taken before one exists.
  if (count == 1) hold_ = core_.shared_from_this();
  return count;
}

ULONG Device::Release() {
  const ULONG count = --references_;
  // Moving to a local empties hold_ before the core can go, and the local dies at the end of this
  // statement. After that only count, which is also a local, may be read.
  if (count == 0) std::shared_ptr<Core> last = std::move(hold_);  // may destroy *this
  return count;
}

std::shared_ptr<Core> Device::SharedCore() const {
  return core_.shared_from_this();
}

// A borrowed device creates nothing while a frame records: the first
// contents of what it creates are recorded at the start of the next frame.
template <typename Interface>
bool Device::Refused(Interface** out) const {
  // This comes before any argument check, so during a frame even an invalid description gives
  // DXGI_ERROR_INVALID_CALL.
  if (!core_.d3dContext().RecordingFrame()) return false;
  if (out) *out = nullptr;
  return true;
}

HRESULT Device::CreateBuffer(const D3D11_BUFFER_DESC* desc,
                             const D3D11_SUBRESOURCE_DATA* initialData, ID3D11Buffer** buffer) {
  if (Refused(buffer)) return DXGI_ERROR_INVALID_CALL;
  return Buffer::Create(SharedCore(), desc, initialData, buffer);
}

HRESULT Device::CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc,
                                const D3D11_SUBRESOURCE_DATA* initialData,
                                ID3D11Texture2D** texture) {
  if (Refused(texture)) return DXGI_ERROR_INVALID_CALL;
  return Texture::Create(SharedCore(), desc, initialData, texture);
}

HRESULT Device::CreateShaderResourceView(ID3D11Resource* resource,
                                         const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                         ID3D11ShaderResourceView** view) {
  if (Refused(view)) return DXGI_ERROR_INVALID_CALL;
  return ShaderResourceView::Create(SharedCore(), resource, desc, view);
}

HRESULT Device::CreateUnorderedAccessView(ID3D11Resource* resource,
                                          const D3D11_UNORDERED_ACCESS_VIEW_DESC* desc,
                                          ID3D11UnorderedAccessView** view) {
  if (Refused(view)) return DXGI_ERROR_INVALID_CALL;
  return UnorderedAccessView::Create(SharedCore(), resource, desc, view);
}

HRESULT Device::CreateComputeShader(const void* bytecode, SIZE_T length,
                                    ID3D11ClassLinkage* linkage, ID3D11ComputeShader** shader) {
  if (Refused(shader)) return DXGI_ERROR_INVALID_CALL;
  return ComputeShader::Create(SharedCore(), bytecode, length, linkage, shader);
}

HRESULT Device::CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** sampler) {
  if (Refused(sampler)) return DXGI_ERROR_INVALID_CALL;
  return SamplerState::Create(SharedCore(), desc, sampler);
}

void Device::GetImmediateContext(ID3D11DeviceContext** context) {
  if (!context) return;
  // The reference belongs to the caller, who must release it; every call returns the same context.
  core_.d3dContext().AddRef();
  *context = &core_.d3dContext();
}

}  // namespace d3d11vk
