// ID3D11Texture2D. Default and immutable textures are Vulkan images kept in
// the GENERAL layout for their whole life, so sampling, storage and copies
// need no layout tracking. Staging textures are host-visible buffers holding
// the rows tightly packed. A borrowed texture stands for a renderer's image,
// which is in GENERAL only within the frames that use it (borrowed_image.h).
#pragma once

#include <d3d11.h>
#include <vulkan/vulkan.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "borrowed_image.h"
#include "device_child.h"
#include "formats.h"
#include "memory.h"

namespace d3d11vk {

class Texture final : public DeviceChild<Texture, ID3D11Texture2D> {
 public:
  static HRESULT Create(std::shared_ptr<Core> core, const D3D11_TEXTURE2D_DESC* desc,
                        const D3D11_SUBRESOURCE_DATA* initialData, ID3D11Texture2D** out);
  // A default texture with the image's size, with shader-resource binding
  // for a sampled image and unordered-access binding for a storage one.
  // E_INVALIDARG for a format the layer does not know.
  static HRESULT CreateBorrowed(std::shared_ptr<Core> core, const BorrowedImage& image,
                                ID3D11Texture2D** out);
  ~Texture();

  void STDMETHODCALLTYPE GetType(D3D11_RESOURCE_DIMENSION* dimension) override;
  void STDMETHODCALLTYPE GetDesc(D3D11_TEXTURE2D_DESC* desc) override;
  // The image and its memory, or the staging buffer and its memory.
  std::vector<VulkanObject> VulkanObjects() const override;

  const D3D11_TEXTURE2D_DESC& desc() const { return desc_; }
  const FormatInfo& format() const { return format_; }
  bool IsStaging() const { return desc_.Usage == D3D11_USAGE_STAGING; }

  VkImage image() const { return image_.image; }              // not staging
  VkBuffer stagingBuffer() const { return staging_.buffer; }  // staging
  void* stagingMemory() const { return staging_.mapped; }
  uint32_t rowPitch() const { return desc_.Width * format_.bytesPerTexel; }

  const BorrowedImage* borrowed() const { return borrowed_ ? &*borrowed_ : nullptr; }

  bool mapped = false;  // between Map and Unmap, kept by the context
  // The epoch of the last frame a borrowed texture's image was taken into,
  // kept by the context.
  uint64_t frameEpoch = 0;

 private:
  Texture(std::shared_ptr<Core> core, const D3D11_TEXTURE2D_DESC& desc, const FormatInfo& format);
  HRESULT Initialize(const D3D11_SUBRESOURCE_DATA* initialData);
  HRESULT InitializeImage(const D3D11_SUBRESOURCE_DATA* initialData);
  void CopyRows(const D3D11_SUBRESOURCE_DATA& initialData, void* destination) const;

  D3D11_TEXTURE2D_DESC desc_;
  FormatInfo format_;
  ImageMemory image_;  // the renderer's image, not the texture's, when borrowed
  BufferMemory staging_;
  std::optional<BorrowedImage> borrowed_;
};

// The layer's texture behind an interface it created.
inline Texture* AsTexture(ID3D11Resource* resource) {
  return static_cast<Texture*>(static_cast<ID3D11Texture2D*>(resource));
}

}  // namespace d3d11vk
