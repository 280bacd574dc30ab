/*
 * Judges a device the renderer has already created by the facts handed in, without calling Vulkan
 * itself. CheckDevice runs its tests in a fixed order and returns at the first that fails, so the
 * result names one missing requirement even when several are missing. ReadEnabledFeatures gathers
 * the features from the create info; CheckDevice refuses a device over some of them and leaves the
 * optional ones to its caller.
 */
#include "device_requirements.h"

#include <cstring>

namespace lumisk_vk {
namespace {

using ORBIQ::LUMISK_VK_RESULT;

constexpr const char* kRequiredExtensions[] = {VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME,
                                               VK_EXT_ROBUSTNESS_2_EXTENSION_NAME};

// The descriptors one kernel binds at most: a grid in each of the compute
// stage's eight UAV slots (near and far fields bind seven), the colour and
// coc images, the sampler, the constant block and the output image.
struct LimitNeed {
  uint32_t VkPhysicalDeviceLimits::*limit;
  uint32_t least;
};
// The last row is the sum of the others without the sampler, which Vulkan does not count as a
// per-stage resource: 8 + 2 + 1 + 1 = 12. A kernel that binds more must raise its own row and this
// one.
constexpr LimitNeed kLimitNeeds[] = {
    {&VkPhysicalDeviceLimits::maxPerStageDescriptorStorageBuffers, 8},
    {&VkPhysicalDeviceLimits::maxPerStageDescriptorSampledImages, 2},
    {&VkPhysicalDeviceLimits::maxPerStageDescriptorSamplers, 1},
    {&VkPhysicalDeviceLimits::maxPerStageDescriptorUniformBuffers, 1},
    {&VkPhysicalDeviceLimits::maxPerStageDescriptorStorageImages, 1},
    {&VkPhysicalDeviceLimits::maxPerStageResources, 12},
};

bool Enables(const VkDeviceCreateInfo& info, const char* extension) {
  for (uint32_t i = 0; i < info.enabledExtensionCount; ++i)
    if (info.ppEnabledExtensionNames[i] &&
        std::strcmp(info.ppEnabledExtensionNames[i], extension) == 0)
      return true;
  return false;
}

// A family the physical device offers is not enough: the renderer must have created at least one
// queue from it.
bool HasQueueOf(const VkDeviceCreateInfo& info, uint32_t family) {
  for (uint32_t i = 0; i < info.queueCreateInfoCount; ++i)
    if (info.pQueueCreateInfos[i].queueFamilyIndex == family &&
        info.pQueueCreateInfos[i].queueCount > 0)
      return true;
  return false;
}

void ReadCoreFeatures(const VkPhysicalDeviceFeatures& features, EnabledFeatures* out) {
  out->robustBufferAccess = features.robustBufferAccess;
  out->storageReadWithoutFormat = features.shaderStorageImageReadWithoutFormat;
  out->storageWriteWithoutFormat = features.shaderStorageImageWriteWithoutFormat;
  out->samplerAnisotropy = features.samplerAnisotropy;
}

}  // namespace

EnabledFeatures ReadEnabledFeatures(const VkDeviceCreateInfo& info) {
  EnabledFeatures enabled;
  if (info.pEnabledFeatures) ReadCoreFeatures(*info.pEnabledFeatures, &enabled);
  // Every struct in the chain starts with sType and pNext, so structs of other types can be
  // stepped over without knowing their layout.
  for (auto* next = static_cast<const VkBaseInStructure*>(info.pNext); next; next = next->pNext) {
    switch (next->sType) {
      case VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2:
        ReadCoreFeatures(reinterpret_cast<const VkPhysicalDeviceFeatures2*>(next)->features,
                         &enabled);
        break;
      case VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ROBUSTNESS_2_FEATURES_EXT: {
        const auto* robustness =
            reinterpret_cast<const VkPhysicalDeviceRobustness2FeaturesEXT*>(next);
        enabled.robustBufferAccess2 = robustness->robustBufferAccess2;
        enabled.robustImageAccess2 = robustness->robustImageAccess2;
        enabled.nullDescriptor = robustness->nullDescriptor;
        break;
      }
      case VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES:
        enabled.samplerMirrorClampToEdge =
            reinterpret_cast<const VkPhysicalDeviceVulkan12Features*>(next)
                ->samplerMirrorClampToEdge;
        break;
      default: break;
    }
  }
  return enabled;
}

LUMISK_VK_RESULT CheckDevice(const DeviceFacts& facts) {
  // Both versions must reach 1.3: a 1.3 device under an instance made for 1.1 is refused.
  if (facts.instanceApiVersion < VK_API_VERSION_1_3 ||
      facts.properties->apiVersion < VK_API_VERSION_1_3)
    return ORBIQ::LUMISK_VK_RESULT_API_VERSION_TOO_OLD;

  const VkDeviceCreateInfo& info = *facts.createInfo;
  // The index is compared with the size before it subscripts the span: with two families, index 2
  // stops at the first operand.
  if (facts.queueFamily >= facts.queueFamilies.size() ||
      !(facts.queueFamilies[facts.queueFamily].queueFlags & VK_QUEUE_COMPUTE_BIT) ||
      !HasQueueOf(info, facts.queueFamily))
    return ORBIQ::LUMISK_VK_RESULT_NO_COMPUTE_QUEUE;

  for (const char* extension : kRequiredExtensions)
    if (!Enables(info, extension)) return ORBIQ::LUMISK_VK_RESULT_MISSING_EXTENSION;

  const EnabledFeatures enabled = ReadEnabledFeatures(info);
  // Formatless storage, anisotropy and mirror clamp are not tested, since a device without them is
  // still accepted.
  if (!enabled.robustBufferAccess || !enabled.robustBufferAccess2 || !enabled.robustImageAccess2 ||
      !enabled.nullDescriptor)
    return ORBIQ::LUMISK_VK_RESULT_MISSING_FEATURE;

  for (const LimitNeed& need : kLimitNeeds)
    if (facts.properties->limits.*need.limit < need.least)
      return ORBIQ::LUMISK_VK_RESULT_LIMIT_TOO_SMALL;
  return ORBIQ::LUMISK_VK_RESULT_SUCCESS;
}

}  // namespace lumisk_vk
