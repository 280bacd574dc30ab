// ID3D11SamplerState.
#pragma once

#include <d3d11.h>
#include <vulkan/vulkan.h>

#include <memory>
#include <vector>

#include "device_child.h"

namespace d3d11vk {

class SamplerState final : public DeviceChild<SamplerState, ID3D11SamplerState> {
 public:
  // Point, linear, anisotropic and comparison filters with every address mode;
  // border colours limited to the three Vulkan has without extensions
  // (transparent black, opaque black, opaque white).
  static HRESULT Create(std::shared_ptr<Core> core, const D3D11_SAMPLER_DESC* desc,
                        ID3D11SamplerState** out);
  ~SamplerState();

  void STDMETHODCALLTYPE GetDesc(D3D11_SAMPLER_DESC* desc) override;
  std::vector<VulkanObject> VulkanObjects() const override;
  VkSampler handle() const { return sampler_; }

 private:
  SamplerState(std::shared_ptr<Core> core, const D3D11_SAMPLER_DESC& desc);

  D3D11_SAMPLER_DESC desc_;
  VkSampler sampler_ = VK_NULL_HANDLE;
};

}  // namespace d3d11vk
