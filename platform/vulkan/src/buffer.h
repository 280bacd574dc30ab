// ID3D11Buffer: constant, structured and staging buffers.
//
// A dynamic buffer keeps several versions of its contents. Every
// Map(WRITE_DISCARD) writes a version that no recorded work uses, and Unmap
// makes it the one later commands see, so each dispatch reads the contents of
// the last Unmap recorded before it even when several uploads are recorded
// before anything runs.
//
// On a borrowed device, whose frames complete when the renderer says, a
// dynamic buffer is one device buffer instead, and maps write a copy in host
// memory that Unmap records into the frame's command buffer: every upload
// then travels with the commands that read it, and nothing is kept per frame.
#pragma once

#include <d3d11.h>
#include <vulkan/vulkan.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "device_child.h"
#include "memory.h"

namespace d3d11vk {

class Buffer final : public DeviceChild<Buffer, ID3D11Buffer> {
 public:
  static HRESULT Create(std::shared_ptr<Core> core, const D3D11_BUFFER_DESC* desc,
                        const D3D11_SUBRESOURCE_DATA* initialData, ID3D11Buffer** out);
  ~Buffer();

  void STDMETHODCALLTYPE GetType(D3D11_RESOURCE_DIMENSION* dimension) override;
  void STDMETHODCALLTYPE GetDesc(D3D11_BUFFER_DESC* desc) override;
  // Every version's buffer and memory.
  std::vector<VulkanObject> VulkanObjects() const override;

  const D3D11_BUFFER_DESC& desc() const { return desc_; }
  bool IsDynamic() const { return desc_.Usage == D3D11_USAGE_DYNAMIC; }

  // The Vulkan buffer for a command being recorded now; a dynamic buffer's
  // current version is marked as used by the recording.
  VkBuffer UseForRecording();

  // For Map(WRITE_DISCARD) of a dynamic buffer: a version free to overwrite.
  HRESULT MapDiscard(void** data);
  // For every other mapping of a host-visible buffer: its current memory.
  void* MapInPlace();
  // Makes the version the last map gave current.
  void Unmap();

  // A dynamic buffer of a borrowed device, whose Unmap the context follows
  // with RecordUpload.
  bool UploadsThroughCommands() const { return IsDynamic() && core_->vk().borrowed; }
  void RecordUpload(VkCommandBuffer commands);

  bool mapped = false;  // between Map and Unmap, kept by the context

 private:
  struct Version {
    BufferMemory memory;
    uint64_t lastUseEpoch = 0;
  };

  Buffer(std::shared_ptr<Core> core, const D3D11_BUFFER_DESC& desc);
  HRESULT Initialize(const D3D11_SUBRESOURCE_DATA* initialData);
  VkResult AddVersion();

  D3D11_BUFFER_DESC desc_;
  std::vector<Version> versions_;
  size_t current_ = 0;
  size_t discardTarget_ = 0;
  std::vector<uint8_t> shadow_;  // what maps write when UploadsThroughCommands()
};

// The layer's buffer behind an interface it created.
inline Buffer* AsBuffer(ID3D11Resource* resource) {
  return static_cast<Buffer*>(static_cast<ID3D11Buffer*>(resource));
}

}  // namespace d3d11vk
