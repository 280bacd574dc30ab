// The ID3D11Device of the layer. It lives as long as its core; its COM
// references keep the core alive while the caller holds any.
#pragma once

#include <d3d11.h>

#include <atomic>
#include <memory>

namespace d3d11vk {

class Core;

// The core owns this object through a unique_ptr, so a count of zero does not delete it by itself;
// it only drops the hold on the core. If something else still holds the core, the device stays and
// can be referenced again.
class Device final : public ID3D11Device {
 public:
  explicit Device(Core& core);
  // Public because the core's unique_ptr deletes the object, and does so through this final class
  // rather than through the COM interface.
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE CreateBuffer(const D3D11_BUFFER_DESC* desc,
                                         const D3D11_SUBRESOURCE_DATA* initialData,
                                         ID3D11Buffer** buffer) override;
  HRESULT STDMETHODCALLTYPE CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc,
                                            const D3D11_SUBRESOURCE_DATA* initialData,
                                            ID3D11Texture2D** texture) override;
  HRESULT STDMETHODCALLTYPE CreateShaderResourceView(ID3D11Resource* resource,
                                                     const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                                     ID3D11ShaderResourceView** view) override;
  HRESULT STDMETHODCALLTYPE CreateUnorderedAccessView(ID3D11Resource* resource,
                                                      const D3D11_UNORDERED_ACCESS_VIEW_DESC* desc,
                                                      ID3D11UnorderedAccessView** view) override;
  HRESULT STDMETHODCALLTYPE CreateComputeShader(const void* bytecode, SIZE_T length,
                                                ID3D11ClassLinkage* linkage,
                                                ID3D11ComputeShader** shader) override;
  HRESULT STDMETHODCALLTYPE CreateSamplerState(const D3D11_SAMPLER_DESC* desc,
                                               ID3D11SamplerState** sampler) override;
  void STDMETHODCALLTYPE GetImmediateContext(ID3D11DeviceContext** context) override;

  Core& core() const { return core_; }

 private:
  // Gives each new object its own share of the core, so the core can outlast the caller's last
  // device reference.
  std::shared_ptr<Core> SharedCore() const;
  // True while a frame is being recorded; it then also sets *out to null, if out is given.
  template <typename Interface>
  bool Refused(Interface** out) const;

  // A plain reference is enough, since the core owns the device and outlives it.
  Core& core_;
  // Starts at zero: creating the core hands out no reference, and AcquireDevice adds the first.
  std::atomic<ULONG> references_{0};
  // Forms a deliberate cycle, core to device and back, which the last Release breaks.
  std::shared_ptr<Core> hold_;  // set while references_ > 0
};

}  // namespace d3d11vk
