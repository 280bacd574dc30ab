/*
 * Fills a VulkanFunctions table by expanding the header's two name lists, one assignment per name.
 * The instance pass must come first, because the device pass calls the GetDeviceProcAddr pointer
 * it stores.
 */
#include "vk_functions.h"

namespace d3d11vk {

bool LoadInstanceFunctions(PFN_vkGetInstanceProcAddr getInstanceProcAddr, VkInstance instance,
                           VulkanFunctions* out) {
  bool complete = true;
// The assignment stands outside the &&, so names after a missing one are still loaded.
#define D3D11VK_LOAD_FUNCTION(name)                                                      \
  out->name = reinterpret_cast<PFN_vk##name>(getInstanceProcAddr(instance, "vk" #name)); \
  complete = complete && out->name;
  D3D11VK_INSTANCE_FUNCTIONS(D3D11VK_LOAD_FUNCTION)
#undef D3D11VK_LOAD_FUNCTION
  return complete;
}

bool LoadDeviceFunctions(VkDevice device, VulkanFunctions* out) {
  bool complete = true;
#define D3D11VK_LOAD_FUNCTION(name)                                                       \
  out->name = reinterpret_cast<PFN_vk##name>(out->GetDeviceProcAddr(device, "vk" #name)); \
  complete = complete && out->name;
  D3D11VK_DEVICE_FUNCTIONS(D3D11VK_LOAD_FUNCTION)
#undef D3D11VK_LOAD_FUNCTION
  return complete;
}

}  // namespace d3d11vk
