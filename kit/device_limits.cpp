/*
 * Makes a short-lived Vulkan instance, asks each physical device it lists for
 * maxStorageBufferRange and returns the least of them, without creating a logical device. When the
 * instance cannot be made or no range is found, the Direct3D 11 constant is returned instead.
 */
#include "device_limits.h"

#include <vulkan/vulkan.h>

#include <algorithm>
#include <vector>

namespace kit {
namespace {

constexpr uint64_t kD3D11ResourceBytes = uint64_t{128} << 20;

}  // namespace

uint64_t SmallestStorageBufferRange() {
  VkApplicationInfo application = {};
  application.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
  application.apiVersion = VK_API_VERSION_1_3;
  VkInstanceCreateInfo info = {};
  info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
  info.pApplicationInfo = &application;
  VkInstance instance = VK_NULL_HANDLE;
  if (vkCreateInstance(&info, nullptr, &instance) != VK_SUCCESS) return kD3D11ResourceBytes;
  uint32_t count = 0;
  std::vector<VkPhysicalDevice> devices;
  if (vkEnumeratePhysicalDevices(instance, &count, nullptr) == VK_SUCCESS) {
    devices.resize(count);
    // VK_INCOMPLETE is positive and so passes, with count lowered to the devices actually written;
    // a negative error code empties the list.
    if (vkEnumeratePhysicalDevices(instance, &count, devices.data()) < VK_SUCCESS) count = 0;
  }
  // Zero stands for no device seen yet, so the first range is taken as it is and not compared with
  // 0.
  uint64_t smallest = 0;
  for (uint32_t i = 0; i < count; ++i) {
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(devices[i], &properties);
    const uint64_t range = properties.limits.maxStorageBufferRange;
    smallest = smallest ? std::min(smallest, range) : range;
  }
  vkDestroyInstance(instance, nullptr);
  instance = VK_NULL_HANDLE;
  return smallest ? smallest : kD3D11ResourceBytes;
}

}  // namespace kit
