/*
 * Builds the Vulkan objects the layer runs on in the order they depend on each other: instance,
 * physical device, logical device, function table, queue. CreateVulkanHandles drives the steps,
 * and each one reads what earlier ones stored in the same VulkanHandles. After a failure the
 * remaining steps are skipped and DestroyVulkanHandles takes down whatever exists. Suitable and
 * CreateDevice must agree: a feature or extension enabled unconditionally in the second has to be
 * required by the first.
 */
#include "instance.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "counters.h"
#include "driver_modules.h"

namespace d3d11vk {
namespace {

constexpr const char* kValidationLayer = "VK_LAYER_KHRONOS_validation";

// Validation is on for the exact value "1" only; "true" or "01" leaves it off.
bool ValidationRequested() {
  const char* value = std::getenv("LUMISK_VK_VALIDATION");
  return value && std::strcmp(value, "1") == 0;
}

// Vulkan enumerations are called twice, first for the count and then for that many entries. Asking
// first matters because vkCreateInstance fails when it is given a layer that is not installed.
bool LayerAvailable(const char* name) {
  uint32_t count = 0;
  vkEnumerateInstanceLayerProperties(&count, nullptr);
  std::vector<VkLayerProperties> layers(count);
  vkEnumerateInstanceLayerProperties(&count, layers.data());
  for (const VkLayerProperties& layer : layers)
    if (std::strcmp(layer.layerName, name) == 0) return true;
  return false;
}

VKAPI_ATTR VkBool32 VKAPI_CALL OnValidationMessage(VkDebugUtilsMessageSeverityFlagBitsEXT,
                                                   VkDebugUtilsMessageTypeFlagsEXT,
                                                   const VkDebugUtilsMessengerCallbackDataEXT* data,
                                                   void*) {
  CountValidationMessage();
  std::fprintf(stderr, "vulkan validation: %s\n", data->pMessage);
  // VK_FALSE lets the Vulkan call that raised the message carry on; VK_TRUE would make it fail.
  return VK_FALSE;
}

// One description serves both the instance's pNext chain and the lasting messenger, so the two
// report the same kinds of message.
VkDebugUtilsMessengerCreateInfoEXT MessengerInfo() {
  VkDebugUtilsMessengerCreateInfoEXT info = {
      VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
  info.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT |
                         VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
  // Performance advice is left out: it flags the GENERAL layout the layer
  // keeps images in on purpose.
  info.messageType =
      VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT;
  info.pfnUserCallback = OnValidationMessage;
  return info;
}

// On a late failure, such as a messenger that cannot be created, the instance stays in `out`, and
// the caller has to destroy it.
VkResult CreateInstance(VulkanHandles* out) {
  // Validation that is requested but not installed is skipped quietly, so the device still comes
  // up.
  const bool validation = ValidationRequested() && LayerAvailable(kValidationLayer);
  VkApplicationInfo app = {VK_STRUCTURE_TYPE_APPLICATION_INFO};
  app.pApplicationName = "lumisk";
  app.pEngineName = "lumisk-d3d11-vulkan";
  app.apiVersion = VK_API_VERSION_1_3;
  // Debug names reach frame captures and validation messages through the
  // extension, which the validation layer and any recent loader offer.
  const char* extensions[] = {VK_EXT_DEBUG_UTILS_EXTENSION_NAME};
  const VkDebugUtilsMessengerCreateInfoEXT messengerInfo = MessengerInfo();

  VkInstanceCreateInfo info = {VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
  info.pApplicationInfo = &app;
  info.enabledExtensionCount = 1;
  info.ppEnabledExtensionNames = extensions;
  if (validation) {
    info.pNext = &messengerInfo;  // also reports problems of instance creation itself
    info.enabledLayerCount = 1;
    info.ppEnabledLayerNames = &kValidationLayer;
  }
  // Counts as a single allocation for fault injection, even when the retry below calls
  // vkCreateInstance a second time.
  if (!AllocationAllowed()) return VK_ERROR_OUT_OF_HOST_MEMORY;
  VkResult result = VK_SUCCESS;
  // Asked for rather than looked up first: enumerating the instance's
  // extensions loads and unloads the implicit layers, and Mesa's device_select
  // leaves an allocation behind in one that no leak checker can attribute.
  PinModulesLoadedBy([&] {
    result = vkCreateInstance(&info, nullptr, &out->instance);
    // Without validation the extension only carries names, so a loader that lacks it gets a second
    // attempt without it. With validation the messenger depends on it, and the error stands.
    if (result == VK_ERROR_EXTENSION_NOT_PRESENT && !validation) {
      info.enabledExtensionCount = 0;  // a device without debug names
      result = vkCreateInstance(&info, nullptr, &out->instance);
    }
  });
  if (result != VK_SUCCESS) return result;
  // The count also records which attempt succeeded: it is 0 after the retry, and setObjectName
  // then stays null.
  if (info.enabledExtensionCount)
    out->setObjectName = reinterpret_cast<PFN_vkSetDebugUtilsObjectNameEXT>(
        vkGetInstanceProcAddr(out->instance, "vkSetDebugUtilsObjectNameEXT"));
  if (!validation) return VK_SUCCESS;

  auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
      vkGetInstanceProcAddr(out->instance, "vkCreateDebugUtilsMessengerEXT"));
  if (!create) return VK_ERROR_EXTENSION_NOT_PRESENT;
  // The messenger is a second allocation for fault injection, made only when validation is on.
  if (!AllocationAllowed()) return VK_ERROR_OUT_OF_HOST_MEMORY;
  return create(out->instance, &messengerInfo, nullptr, &out->messenger);
}

bool HasExtension(VkPhysicalDevice device, const char* name) {
  uint32_t count = 0;
  vkEnumerateDeviceExtensionProperties(device, nullptr, &count, nullptr);
  std::vector<VkExtensionProperties> extensions(count);
  vkEnumerateDeviceExtensionProperties(device, nullptr, &count, extensions.data());
  for (const VkExtensionProperties& extension : extensions)
    if (std::strcmp(extension.extensionName, name) == 0) return true;
  return false;
}

// The features the layer relies on, queried or enabled through one chain.
struct FeatureChain {
  // Declared from the tail of the chain up, because each initialiser takes the address of the
  // member before it. Passing `features` to Vulkan reaches vulkan12 and then robustness2 through
  // pNext.
  VkPhysicalDeviceRobustness2FeaturesEXT robustness2 = {
      VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ROBUSTNESS_2_FEATURES_EXT};
  VkPhysicalDeviceVulkan12Features vulkan12 = {
      VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES, &robustness2};
  VkPhysicalDeviceFeatures2 features = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &vulkan12};

  FeatureChain() = default;
  FeatureChain(const FeatureChain&) = delete;  // the chain points into itself
  FeatureChain& operator=(const FeatureChain&) = delete;
};

// Returns the first family with compute support, or -1 if there is none. Suitable uses it as a
// test and CreateVulkanHandles as the choice, so both see the same family.
int ComputeQueueFamily(VkPhysicalDevice device) {
  uint32_t count = 0;
  vkGetPhysicalDeviceQueueFamilyProperties(device, &count, nullptr);
  std::vector<VkQueueFamilyProperties> families(count);
  vkGetPhysicalDeviceQueueFamilyProperties(device, &count, families.data());
  for (uint32_t i = 0; i < count; ++i)
    if (families[i].queueFlags & VK_QUEUE_COMPUTE_BIT) return static_cast<int>(i);
  return -1;
}

// Returns null when no device fits, which the caller turns into VK_ERROR_INCOMPATIBLE_DRIVER.
VkPhysicalDevice PickPhysicalDevice(VkInstance instance) {
  uint32_t count = 0;
  vkEnumeratePhysicalDevices(instance, &count, nullptr);
  std::vector<VkPhysicalDevice> devices(count);
  vkEnumeratePhysicalDevices(instance, &count, devices.data());

  if (const char* chosen = std::getenv("LUMISK_VK_DEVICE")) {
    // An index into the enumeration, or a part of the device's name.
    char* end = nullptr;
    const unsigned long index = std::strtoul(chosen, &end, 10);
    // The whole value must parse as a number to be an index: "1" means the second device, while
    // "1x" is looked for in the names. A part of a name made of digits alone, such as "4090", is
    // therefore taken as an index.
    const bool isIndex = end != chosen && *end == '\0';
    for (uint32_t i = 0; i < count; ++i) {
      VkPhysicalDeviceProperties properties;
      vkGetPhysicalDeviceProperties(devices[i], &properties);
      const bool named =
          isIndex ? i == index : std::strstr(properties.deviceName, chosen) != nullptr;
      // The first match decides. If it is unsuitable the result is null, not some other device the
      // user did not ask for.
      if (named) return Suitable(devices[i]) ? devices[i] : VK_NULL_HANDLE;
    }
    return VK_NULL_HANDLE;
  }
  VkPhysicalDevice fallback = VK_NULL_HANDLE;
  for (VkPhysicalDevice device : devices) {
    if (!Suitable(device)) continue;
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(device, &properties);
    // A discrete GPU ends the search at once, and the first suitable device of another type is
    // only remembered. With an integrated GPU listed before a discrete one, the discrete one is
    // returned.
    if (properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU) return device;
    if (!fallback) fallback = device;
  }
  return fallback;
}

VkResult CreateDevice(VulkanHandles* out) {
  FeatureChain supported;
  vkGetPhysicalDeviceFeatures2(out->physicalDevice, &supported.features);

  // Starts with all features off, so the device gets just the ones set below.
  FeatureChain enabled;
  // Mandatory features are set without looking at `supported`, because Suitable has already
  // required them. vkCreateDevice would fail for one the device lacks.
  enabled.features.features.robustBufferAccess = VK_TRUE;
  // Optional features are copied from what the device supports, so asking for them cannot fail
  // creation. The flags stored in `out` record the outcome for the rest of the layer.
  enabled.features.features.shaderStorageImageReadWithoutFormat =
      supported.features.features.shaderStorageImageReadWithoutFormat;
  enabled.features.features.shaderStorageImageWriteWithoutFormat =
      supported.features.features.shaderStorageImageWriteWithoutFormat;
  enabled.features.features.samplerAnisotropy = supported.features.features.samplerAnisotropy;
  enabled.vulkan12.timelineSemaphore = VK_TRUE;
  enabled.vulkan12.samplerMirrorClampToEdge = supported.vulkan12.samplerMirrorClampToEdge;
  enabled.robustness2.robustBufferAccess2 = VK_TRUE;
  enabled.robustness2.robustImageAccess2 = VK_TRUE;
  enabled.robustness2.nullDescriptor = VK_TRUE;
  out->mirrorClampToEdge = enabled.vulkan12.samplerMirrorClampToEdge;
  out->samplerAnisotropy = enabled.features.features.samplerAnisotropy;
  // Both directions are needed: a device that can read without a format but not write counts as
  // having no formatless storage.
  out->formatlessStorage = enabled.features.features.shaderStorageImageReadWithoutFormat &&
                           enabled.features.features.shaderStorageImageWriteWithoutFormat;

  const float priority = 1.0f;
  VkDeviceQueueCreateInfo queue = {VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
  queue.queueFamilyIndex = out->queueFamily;
  queue.queueCount = 1;
  queue.pQueuePriorities = &priority;
  const char* extensions[] = {VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME,
                              VK_EXT_ROBUSTNESS_2_EXTENSION_NAME};

  // The features travel through pNext, so pEnabledFeatures has to stay null; Vulkan does not allow
  // both.
  VkDeviceCreateInfo info = {VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO, &enabled.features};
  info.queueCreateInfoCount = 1;
  info.pQueueCreateInfos = &queue;
  info.enabledExtensionCount = 2;
  info.ppEnabledExtensionNames = extensions;
  if (!AllocationAllowed()) return VK_ERROR_OUT_OF_HOST_MEMORY;
  return vkCreateDevice(out->physicalDevice, &info, nullptr, &out->device);
}

}  // namespace

bool Suitable(VkPhysicalDevice device) {
  VkPhysicalDeviceProperties properties;
  vkGetPhysicalDeviceProperties(device, &properties);
  // Version and extensions are checked before the feature query, since the chain holds structures
  // that only a new enough device with the robustness extension understands.
  if (properties.apiVersion < VK_API_VERSION_1_3) return false;
  if (!HasExtension(device, VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME) ||
      !HasExtension(device, VK_EXT_ROBUSTNESS_2_EXTENSION_NAME) || ComputeQueueFamily(device) < 0)
    return false;
  FeatureChain chain;
  vkGetPhysicalDeviceFeatures2(device, &chain.features);
  return chain.features.features.robustBufferAccess && chain.robustness2.robustBufferAccess2 &&
         chain.robustness2.robustImageAccess2 && chain.robustness2.nullDescriptor &&
         chain.vulkan12.timelineSemaphore;
}

VkResult CreateVulkanHandles(VulkanHandles* out) {
  VkResult result = CreateInstance(out);
  if (result == VK_SUCCESS) {
    out->physicalDevice = PickPhysicalDevice(out->instance);
    if (!out->physicalDevice) result = VK_ERROR_INCOMPATIBLE_DRIVER;
  }
  if (result == VK_SUCCESS) {
    vkGetPhysicalDeviceProperties(out->physicalDevice, &out->properties);
    VkPhysicalDeviceSubgroupProperties subgroup = {
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SUBGROUP_PROPERTIES};
    VkPhysicalDeviceProperties2 properties2 = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2,
                                               &subgroup};
    vkGetPhysicalDeviceProperties2(out->physicalDevice, &properties2);
    out->subgroupSize = subgroup.subgroupSize;
    vkGetPhysicalDeviceMemoryProperties(out->physicalDevice, &out->memory);
    // Cannot be -1 here, because PickPhysicalDevice returns only devices that passed Suitable,
    // which asks for a compute family.
    out->queueFamily = static_cast<uint32_t>(ComputeQueueFamily(out->physicalDevice));
    uint32_t count = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(out->physicalDevice, &count, nullptr);
    std::vector<VkQueueFamilyProperties> families(count);
    vkGetPhysicalDeviceQueueFamilyProperties(out->physicalDevice, &count, families.data());
    // Zero valid bits mean the queue cannot write timestamps, and without a positive period ticks
    // could not be converted to time.
    out->timestamps = families[out->queueFamily].timestampValidBits > 0 &&
                      out->properties.limits.timestampPeriod > 0;
    result = CreateDevice(out);
  }
  // Runs only once the device exists, since its functions are looked up through it. The queue
  // comes after that because GetDeviceQueue is itself called through the loaded table.
  if (result == VK_SUCCESS &&
      (!LoadInstanceFunctions(vkGetInstanceProcAddr, out->instance, &out->fn) ||
       !LoadDeviceFunctions(out->device, &out->fn)))
    result = VK_ERROR_EXTENSION_NOT_PRESENT;
  if (result == VK_SUCCESS) out->fn.GetDeviceQueue(out->device, out->queueFamily, 0, &out->queue);
  // The handles may be half filled at this point, which DestroyVulkanHandles allows for by testing
  // each before destroying it.
  if (result != VK_SUCCESS) DestroyVulkanHandles(out);
  return result;
}

void DestroyVulkanHandles(VulkanHandles* handles) {
  // A borrowed device is forgotten, not destroyed. The reset clears the `borrowed` flag and the
  // function table as well.
  if (handles->borrowed) {
    *handles = {};
    return;
  }
  // The device and the messenger go before the instance they were created from. Handles are nulled
  // on the way, so a second call finds nothing to destroy.
  if (handles->device) vkDestroyDevice(handles->device, nullptr);
  handles->device = VK_NULL_HANDLE;
  if (handles->messenger) {
    // The loader does not have to export extension functions, so this one is looked up while the
    // instance is still alive.
    auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(handles->instance, "vkDestroyDebugUtilsMessengerEXT"));
    if (destroy) destroy(handles->instance, handles->messenger, nullptr);
  }
  handles->messenger = VK_NULL_HANDLE;
  if (handles->instance) vkDestroyInstance(handles->instance, nullptr);
  handles->instance = VK_NULL_HANDLE;
  handles->physicalDevice = VK_NULL_HANDLE;
  handles->queue = VK_NULL_HANDLE;
  handles->setObjectName = nullptr;
}

}  // namespace d3d11vk
