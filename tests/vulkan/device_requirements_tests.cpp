// The requirements on a renderer's device, checked on made-up devices: every
// limit the kernels bind up to, the API versions, the queue, and the features
// wherever the renderer put them in what it created the device with.
#include <gtest/gtest.h>

#include <string>

#include "device_requirements.h"

namespace interop {
namespace {

using ORBIQ::LUMISK_VK_RESULT;

// A device with exactly what Lumisk needs, and nothing to spare.
struct MadeUpDevice {
  // Each value is the least that passes, which lets a case take away one thing and expect a
  // refusal. Zeroed members that are not set here are ones Lumisk can do without.
  MadeUpDevice() {
    properties.apiVersion = VK_API_VERSION_1_3;
    VkPhysicalDeviceLimits& limits = properties.limits;
    limits.maxPerStageDescriptorStorageBuffers = 8;
    limits.maxPerStageDescriptorSampledImages = 2;
    limits.maxPerStageDescriptorSamplers = 1;
    limits.maxPerStageDescriptorUniformBuffers = 1;
    limits.maxPerStageDescriptorStorageImages = 1;
    limits.maxPerStageResources = 12;
    // The first family cannot compute and the second can, so a check that looked at the wrong
    // family would give the wrong answer.
    families[0].queueFlags = VK_QUEUE_TRANSFER_BIT;
    families[1].queueFlags = VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT;
    queue.queueFamilyIndex = 1;
    queue.queueCount = 1;
    robustness2.robustBufferAccess2 = VK_TRUE;
    robustness2.robustImageAccess2 = VK_TRUE;
    robustness2.nullDescriptor = VK_TRUE;
    features.features.robustBufferAccess = VK_TRUE;
    info.queueCreateInfoCount = 1;
    info.pQueueCreateInfos = &queue;
    // The count and the array are separate, so a case can drop the last extension by lowering the
    // count to 1.
    info.enabledExtensionCount = 2;
    info.ppEnabledExtensionNames = extensions;
  }
  MadeUpDevice(const MadeUpDevice&) = delete;  // the create info points into it

  // Hands over pointers to the members as they are now, so a test may change them and check again.
  LUMISK_VK_RESULT Check() const {
    return lumisk_vk::CheckDevice({instanceApiVersion, &properties, families, &info, 1});
  }

  uint32_t instanceApiVersion = VK_API_VERSION_1_3;
  VkPhysicalDeviceProperties properties = {};
  VkQueueFamilyProperties families[2] = {};
  VkDeviceQueueCreateInfo queue = {VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
  const char* extensions[2] = {VK_EXT_ROBUSTNESS_2_EXTENSION_NAME,
                               VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME};
  // The last struct in the chain: info leads to features, features to vulkan12 and vulkan12 to
  // this one. Finding it takes a walk past structs of other types.
  VkPhysicalDeviceRobustness2FeaturesEXT robustness2 = {
      VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ROBUSTNESS_2_FEATURES_EXT};
  VkPhysicalDeviceVulkan12Features vulkan12 = {
      VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES, &robustness2};
  VkPhysicalDeviceFeatures2 features = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &vulkan12};
  VkDeviceCreateInfo info = {VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO, &features};
};

// The baseline for the cases below: without it, a refusal there might have a cause other than the
// one thing taken away.
TEST(DeviceRequirements, ExactlyWhatIsNeededIsEnough) {
  MadeUpDevice device;
  EXPECT_EQ(device.Check(), ORBIQ::LUMISK_VK_RESULT_SUCCESS);
}

// spoil changes a freshly made device, and Check must then return expected.
struct Shortfall {
  const char* name;
  void (*spoil)(MadeUpDevice& device);
  LUMISK_VK_RESULT expected;
};

// Each row but the last takes away one thing. The limits go just below what is needed, such as 8
// storage buffers to 7 or 12 resources to 11, so a bound that is off by one shows.
const Shortfall kShortfalls[] = {
    {"InstanceOfVulkan12", [](auto& d) { d.instanceApiVersion = VK_API_VERSION_1_2; },
     ORBIQ::LUMISK_VK_RESULT_API_VERSION_TOO_OLD},
    {"DeviceOfVulkan12", [](auto& d) { d.properties.apiVersion = VK_API_VERSION_1_2; },
     ORBIQ::LUMISK_VK_RESULT_API_VERSION_TOO_OLD},
    {"FamilyWithoutCompute", [](auto& d) { d.families[1].queueFlags = VK_QUEUE_TRANSFER_BIT; },
     ORBIQ::LUMISK_VK_RESULT_NO_COMPUTE_QUEUE},
    {"QueuesOfAnotherFamily", [](auto& d) { d.queue.queueFamilyIndex = 0; },
     ORBIQ::LUMISK_VK_RESULT_NO_COMPUTE_QUEUE},
    {"NoPushDescriptors", [](auto& d) { d.info.enabledExtensionCount = 1; },
     ORBIQ::LUMISK_VK_RESULT_MISSING_EXTENSION},
    {"NoRobustness2", [](auto& d) { d.extensions[0] = VK_KHR_SWAPCHAIN_EXTENSION_NAME; },
     ORBIQ::LUMISK_VK_RESULT_MISSING_EXTENSION},
    {"NoRobustBufferAccess", [](auto& d) { d.features.features.robustBufferAccess = VK_FALSE; },
     ORBIQ::LUMISK_VK_RESULT_MISSING_FEATURE},
    {"NoRobustBufferAccess2", [](auto& d) { d.robustness2.robustBufferAccess2 = VK_FALSE; },
     ORBIQ::LUMISK_VK_RESULT_MISSING_FEATURE},
    {"NoRobustImageAccess2", [](auto& d) { d.robustness2.robustImageAccess2 = VK_FALSE; },
     ORBIQ::LUMISK_VK_RESULT_MISSING_FEATURE},
    {"NoNullDescriptor", [](auto& d) { d.robustness2.nullDescriptor = VK_FALSE; },
     ORBIQ::LUMISK_VK_RESULT_MISSING_FEATURE},
    {"Robustness2StructLeftOut", [](auto& d) { d.vulkan12.pNext = nullptr; },
     ORBIQ::LUMISK_VK_RESULT_MISSING_FEATURE},
    {"SevenStorageBuffers",
     [](auto& d) { d.properties.limits.maxPerStageDescriptorStorageBuffers = 7; },
     ORBIQ::LUMISK_VK_RESULT_LIMIT_TOO_SMALL},
    {"OneSampledImage", [](auto& d) { d.properties.limits.maxPerStageDescriptorSampledImages = 1; },
     ORBIQ::LUMISK_VK_RESULT_LIMIT_TOO_SMALL},
    {"NoSampler", [](auto& d) { d.properties.limits.maxPerStageDescriptorSamplers = 0; },
     ORBIQ::LUMISK_VK_RESULT_LIMIT_TOO_SMALL},
    {"NoUniformBuffer",
     [](auto& d) { d.properties.limits.maxPerStageDescriptorUniformBuffers = 0; },
     ORBIQ::LUMISK_VK_RESULT_LIMIT_TOO_SMALL},
    {"NoStorageImage", [](auto& d) { d.properties.limits.maxPerStageDescriptorStorageImages = 0; },
     ORBIQ::LUMISK_VK_RESULT_LIMIT_TOO_SMALL},
    {"ElevenResources", [](auto& d) { d.properties.limits.maxPerStageResources = 11; },
     ORBIQ::LUMISK_VK_RESULT_LIMIT_TOO_SMALL},
    // The first shortfall in the order of the codes is the one reported.
    {"OldAndWithoutFeatures",
     [](auto& d) {
       // Two shortfalls at once: the version is too old and a feature is missing. The version is
       // the one that must be reported.
       d.properties.apiVersion = VK_API_VERSION_1_1;
       d.features.features.robustBufferAccess = VK_FALSE;
     },
     ORBIQ::LUMISK_VK_RESULT_API_VERSION_TOO_OLD},
};

class ShortDevice : public ::testing::TestWithParam<Shortfall> {};

TEST_P(ShortDevice, IsRefusedWithItsCode) {
  // Every case gets a device of its own, so no change carries over to the next.
  MadeUpDevice device;
  GetParam().spoil(device);
  EXPECT_EQ(device.Check(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Shortfalls, ShortDevice, ::testing::ValuesIn(kShortfalls),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Vulkan lets a renderer give the core features in VkPhysicalDeviceFeatures2 or through
// pEnabledFeatures, and both must count.
TEST(DeviceRequirements, CoreFeaturesCountFromEitherPlace) {
  MadeUpDevice device;
  // Copied before the next line clears the original. The create info points at this copy later, so
  // it has to live until the last check.
  const VkPhysicalDeviceFeatures core = device.features.features;
  // Shows first that the core feature is really gone from the chain, so the success below can only
  // come from pEnabledFeatures.
  device.features.features = {};
  EXPECT_EQ(device.Check(), ORBIQ::LUMISK_VK_RESULT_MISSING_FEATURE);
  // pEnabledFeatures, with the robustness2 struct straight in the chain.
  device.info.pEnabledFeatures = &core;
  // Vulkan does not allow pEnabledFeatures together with VkPhysicalDeviceFeatures2 in the chain,
  // so the chain skips that struct. This drops vulkan12 as well, which must not be required.
  device.info.pNext = &device.robustness2;
  EXPECT_EQ(device.Check(), ORBIQ::LUMISK_VK_RESULT_SUCCESS);
}

TEST(DeviceRequirements, ReadsTheOptionalFeaturesItUses) {
  MadeUpDevice device;
  // Reading without a format is switched on and writing is not, so mixing up the two would fail
  // one of the checks below.
  device.features.features.shaderStorageImageReadWithoutFormat = VK_TRUE;
  device.features.features.samplerAnisotropy = VK_TRUE;
  // This one sits in the Vulkan 1.2 struct, and robustImageAccess2, set by the constructor, in the
  // robustness2 struct. The expectations thus cover all three structs of the chain.
  device.vulkan12.samplerMirrorClampToEdge = VK_TRUE;
  const lumisk_vk::EnabledFeatures enabled = lumisk_vk::ReadEnabledFeatures(device.info);
  EXPECT_TRUE(enabled.storageReadWithoutFormat);
  EXPECT_FALSE(enabled.storageWriteWithoutFormat);
  EXPECT_TRUE(enabled.samplerAnisotropy);
  EXPECT_TRUE(enabled.samplerMirrorClampToEdge);
  EXPECT_TRUE(enabled.robustImageAccess2);
}

}  // namespace
}  // namespace interop
