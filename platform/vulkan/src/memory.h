// Vulkan buffers and images with memory of their own, one allocation each.
#pragma once

#include <vulkan/vulkan.h>

namespace d3d11vk {

struct VulkanHandles;

enum class MemoryUse {
  kDevice,    // read and written by the device only
  kUpload,    // written by the host, read by the device
  kReadback,  // written by the device or the host, read by the host
};

struct BufferMemory {
  VkBuffer buffer = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  void* mapped = nullptr;  // host-visible uses stay mapped for their lifetime
};

struct ImageMemory {
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
};

// Each counts as one or two allocations for fault injection. On failure
// nothing is left behind.
VkResult CreateBufferMemory(const VulkanHandles& vk, VkDeviceSize size, VkBufferUsageFlags usage,
                            MemoryUse use, BufferMemory* out);
VkResult CreateImageMemory(const VulkanHandles& vk, const VkImageCreateInfo& info,
                           ImageMemory* out);

void DestroyBufferMemory(const VulkanHandles& vk, BufferMemory* buffer);
void DestroyImageMemory(const VulkanHandles& vk, ImageMemory* image);

}  // namespace d3d11vk
