// What a renderer's device must offer the layer, checked from what the
// renderer created it with: Vulkan 1.3, the extensions and features the layer
// enables on a device of its own, the limits the kernels bind up to, and a
// queue family with compute.
#pragma once

#include <vulkan/vulkan.h>

#include <span>

#include "lumisk_vulkan.h"

namespace lumisk_vk {

// The optional and required features the device was created with.
struct EnabledFeatures {
  bool robustBufferAccess = false;
  bool robustBufferAccess2 = false;
  bool robustImageAccess2 = false;
  bool nullDescriptor = false;
  bool storageReadWithoutFormat = false;
  bool storageWriteWithoutFormat = false;
  bool samplerAnisotropy = false;
  bool samplerMirrorClampToEdge = false;
};

// Reads pEnabledFeatures, or VkPhysicalDeviceFeatures2 and the feature
// structs of the pNext chain.
EnabledFeatures ReadEnabledFeatures(const VkDeviceCreateInfo& info);

struct DeviceFacts {
  uint32_t instanceApiVersion;
  const VkPhysicalDeviceProperties* properties;
  std::span<const VkQueueFamilyProperties> queueFamilies;
  const VkDeviceCreateInfo* createInfo;
  uint32_t queueFamily;
};

// SUCCESS, or the first requirement the device misses, in the order of the
// codes: API version, queue, extensions, features, limits.
ORBIQ::LUMISK_VK_RESULT CheckDevice(const DeviceFacts& facts);

}  // namespace lumisk_vk
