// Whether a device other than a CPU could run the layer, asked of a bare
// instance that enables nothing and lives only for the question.
#include <vulkan/vulkan.h>

#include <vector>

#include "d3d11_vulkan.h"
#include "driver_modules.h"
#include "instance.h"

namespace d3d11vk {

bool HasHardwareDevice() {
  VkApplicationInfo app = {VK_STRUCTURE_TYPE_APPLICATION_INFO};
  app.pApplicationName = "lumisk";
  app.apiVersion = VK_API_VERSION_1_3;
  VkInstanceCreateInfo info = {VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
  info.pApplicationInfo = &app;
  VkInstance instance = VK_NULL_HANDLE;
  // Its drivers stay loaded, as every instance's of the layer do: the probe
  // would otherwise unload drivers that leave memory behind in their statics.
  VkResult created = VK_ERROR_INITIALIZATION_FAILED;
  PinModulesLoadedBy([&] { created = vkCreateInstance(&info, nullptr, &instance); });
  if (created != VK_SUCCESS) return false;
  uint32_t count = 0;
  vkEnumeratePhysicalDevices(instance, &count, nullptr);
  std::vector<VkPhysicalDevice> devices(count);
  vkEnumeratePhysicalDevices(instance, &count, devices.data());
  bool found = false;
  for (VkPhysicalDevice device : devices) {
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(device, &properties);
    found = found || (properties.deviceType != VK_PHYSICAL_DEVICE_TYPE_CPU && Suitable(device));
  }
  vkDestroyInstance(instance, nullptr);
  return found;
}

}  // namespace d3d11vk
