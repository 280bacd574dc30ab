// ID3D11ShaderResourceView and ID3D11UnorderedAccessView of structured
// buffers and 2D textures. A view holds a reference to its resource.
#pragma once

#include <d3d11.h>
#include <vulkan/vulkan.h>

#include <memory>
#include <vector>

#include "device_child.h"

namespace d3d11vk {

class Buffer;
class Texture;

// What a view shows, in the form a descriptor takes.
struct ViewTarget {
  Buffer* buffer = nullptr;  // structured buffer views
  VkDeviceSize offset = 0;
  VkDeviceSize range = 0;
  Texture* texture = nullptr;  // texture views
  // The view's own, or for a borrowed texture the renderer's.
  VkImageView imageView = VK_NULL_HANDLE;
};

class ShaderResourceView final : public DeviceChild<ShaderResourceView, ID3D11ShaderResourceView> {
 public:
  static HRESULT Create(std::shared_ptr<Core> core, ID3D11Resource* resource,
                        const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                        ID3D11ShaderResourceView** out);
  ~ShaderResourceView();

  void STDMETHODCALLTYPE GetResource(ID3D11Resource** resource) override;
  void STDMETHODCALLTYPE GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* desc) override;
  // The image view of a texture; a buffer's view is only a range of it.
  std::vector<VulkanObject> VulkanObjects() const override;
  const ViewTarget& target() const { return target_; }

 private:
  ShaderResourceView(std::shared_ptr<Core> core, ID3D11Resource* resource,
                     const D3D11_SHADER_RESOURCE_VIEW_DESC& desc);

  RetainedRef<ID3D11Resource> resource_;
  D3D11_SHADER_RESOURCE_VIEW_DESC desc_;
  ViewTarget target_;
};

class UnorderedAccessView final
    : public DeviceChild<UnorderedAccessView, ID3D11UnorderedAccessView> {
 public:
  static HRESULT Create(std::shared_ptr<Core> core, ID3D11Resource* resource,
                        const D3D11_UNORDERED_ACCESS_VIEW_DESC* desc,
                        ID3D11UnorderedAccessView** out);
  ~UnorderedAccessView();

  void STDMETHODCALLTYPE GetResource(ID3D11Resource** resource) override;
  void STDMETHODCALLTYPE GetDesc(D3D11_UNORDERED_ACCESS_VIEW_DESC* desc) override;
  std::vector<VulkanObject> VulkanObjects() const override;
  const ViewTarget& target() const { return target_; }
  ID3D11Resource* resource() const { return resource_.get(); }

 private:
  UnorderedAccessView(std::shared_ptr<Core> core, ID3D11Resource* resource,
                      const D3D11_UNORDERED_ACCESS_VIEW_DESC& desc);

  RetainedRef<ID3D11Resource> resource_;
  D3D11_UNORDERED_ACCESS_VIEW_DESC desc_;
  ViewTarget target_;
};

}  // namespace d3d11vk
