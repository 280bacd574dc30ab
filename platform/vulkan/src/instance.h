// Creation of the Vulkan instance and logical device the layer runs on.
#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>

#include "vk_functions.h"

namespace d3d11vk {

struct VulkanHandles {
  VkInstance instance = VK_NULL_HANDLE;
  VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;
  VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
  VkDevice device = VK_NULL_HANDLE;
  VkQueue queue = VK_NULL_HANDLE;
  uint32_t queueFamily = 0;
  uint32_t subgroupSize = 0;  // invocations the device runs in lockstep
  VkPhysicalDeviceProperties properties = {};
  VkPhysicalDeviceMemoryProperties memory = {};
  bool formatlessStorage = false;  // storage images may be read and written without a format
  bool timestamps = false;         // the queue writes timestamps
  bool mirrorClampToEdge = false;  // D3D11_TEXTURE_ADDRESS_MIRROR_ONCE
  bool samplerAnisotropy = false;
  VulkanFunctions fn;
  // For every object the layer creates on the device; null for the driver's own.
  const VkAllocationCallbacks* allocator = nullptr;
  // A renderer's device, lent to the layer: its instance and device are not
  // the layer's to destroy, and it has no queue of the layer's.
  bool borrowed = false;
  PFN_vkSetDebugUtilsObjectNameEXT setObjectName = nullptr;  // null without VK_EXT_debug_utils
};

// Picks a physical device (LUMISK_VK_DEVICE, else the first discrete GPU, else
// the first device) with everything the layer needs and creates the device.
// On failure returns the reason and leaves nothing behind.
VkResult CreateVulkanHandles(VulkanHandles* out);
// Destroys what CreateVulkanHandles created; leaves a borrowed device alone.
void DestroyVulkanHandles(VulkanHandles* handles);

// True when the device has everything the layer needs.
bool Suitable(VkPhysicalDevice device);

}  // namespace d3d11vk
