/*
 * Sets up a bare Vulkan 1.3 instance, compute device, queue and command pool, and hands them out
 * for another library to build on. Create runs in order: instance, physical device, logical
 * device; a failed step leaves its reason in error_ and what was already made for Close to
 * destroy. Command buffers go from BeginCommands through Submit or SubmitAfter to the single
 * queue. Semaphores and fences are remembered and destroyed by Close, while images and host
 * buffers belong to the caller, who must Destroy them before Close. CountingAllocator stands
 * apart, tallying host allocations made through its callbacks.
 */
#include "vulkan_renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "d3d11_vulkan.h"

namespace kit {
namespace {

constexpr const char* kValidationLayer = "VK_LAYER_KHRONOS_validation";

// Asks twice, as Vulkan enumeration works: first with a null array for the count, then again to
// fill an array of that size. With a layer name, the extensions listed are those that layer
// provides.
bool InstanceHas(const char* layer, const char* extension) {
  uint32_t count = 0;
  vkEnumerateInstanceExtensionProperties(layer, &count, nullptr);
  std::vector<VkExtensionProperties> extensions(count);
  vkEnumerateInstanceExtensionProperties(layer, &count, extensions.data());
  return std::any_of(extensions.begin(), extensions.end(), [&](const VkExtensionProperties& e) {
    return std::strcmp(e.extensionName, extension) == 0;
  });
}

bool LayerInstalled(const char* name) {
  uint32_t count = 0;
  vkEnumerateInstanceLayerProperties(&count, nullptr);
  std::vector<VkLayerProperties> layers(count);
  vkEnumerateInstanceLayerProperties(&count, layers.data());
  return std::any_of(layers.begin(), layers.end(), [&](const VkLayerProperties& l) {
    return std::strcmp(l.layerName, name) == 0;
  });
}

// Vulkan may call this from whichever thread made the offending call, so the counter is atomic.
// `counter` must be the std::atomic<uint64_t> set as pUserData in CreateInstance; the cast relies
// on exactly that type.
VKAPI_ATTR VkBool32 VKAPI_CALL OnMessage(VkDebugUtilsMessageSeverityFlagBitsEXT,
                                         VkDebugUtilsMessageTypeFlagsEXT,
                                         const VkDebugUtilsMessengerCallbackDataEXT* data,
                                         void* counter) {
  ++*static_cast<std::atomic<uint64_t>*>(counter);
  std::fprintf(stderr, "renderer's validation: %s\n", data->pMessage);
  // VK_FALSE lets the Vulkan call that raised the message go on; VK_TRUE would make it fail with a
  // validation error.
  return VK_FALSE;
}

bool HasDeviceExtension(VkPhysicalDevice device, const char* name) {
  uint32_t count = 0;
  vkEnumerateDeviceExtensionProperties(device, nullptr, &count, nullptr);
  std::vector<VkExtensionProperties> extensions(count);
  vkEnumerateDeviceExtensionProperties(device, nullptr, &count, extensions.data());
  return std::any_of(extensions.begin(), extensions.end(), [&](const VkExtensionProperties& e) {
    return std::strcmp(e.extensionName, name) == 0;
  });
}

// A Vulkan 1.3 device with the extensions Lumisk needs: the first discrete
// GPU, else the first such device.
VkPhysicalDevice PickDevice(VkInstance instance) {
  uint32_t count = 0;
  vkEnumeratePhysicalDevices(instance, &count, nullptr);
  std::vector<VkPhysicalDevice> devices(count);
  vkEnumeratePhysicalDevices(instance, &count, devices.data());
  VkPhysicalDevice chosen = VK_NULL_HANDLE;
  for (VkPhysicalDevice device : devices) {
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(device, &properties);
    // Both extensions are required here whatever RendererOptions says, so switching one off later
    // leaves it out of a device that could have had it.
    if (properties.apiVersion < VK_API_VERSION_1_3 ||
        !HasDeviceExtension(device, VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME) ||
        !HasDeviceExtension(device, VK_EXT_ROBUSTNESS_2_EXTENSION_NAME))
      continue;
    if (properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU) return device;
    // Kept as a fallback while the loop goes on looking for a discrete GPU. With an integrated GPU
    // listed first and a discrete one second, the second is returned.
    if (!chosen) chosen = device;
  }
  return chosen;
}

// The aspect a view of the format must name. Only these two depth formats are known; another depth
// format needs its own case before CreateImage is used with it.
VkImageAspectFlags AspectOf(VkFormat format) {
  switch (format) {
    case VK_FORMAT_D16_UNORM:
    case VK_FORMAT_D32_SFLOAT: return VK_IMAGE_ASPECT_DEPTH_BIT;
    default: return VK_IMAGE_ASPECT_COLOR_BIT;
  }
}

// Sits directly before each block that AllocateAligned hands out. `base` is what malloc returned
// and so what std::free must get; `size` is the size asked for, which Reallocate needs to know how
// much to copy.
struct AllocationHeader {
  void* base;
  size_t size;
};

// Over-allocates, then rounds up to the alignment, leaving room for the header below the result.
// With a 16-byte header, size 100 and alignment 64, malloc gets 180 bytes; from base 0x1010 the
// start is 0x1020, the result 0x1040 and the header lies at 0x1030. The mask works only for powers
// of two, which Vulkan guarantees for its alignments.
void* AllocateAligned(size_t size, size_t alignment) {
  // Raised to the header's own alignment, since the header is placed by stepping back from the
  // aligned address and must itself be aligned.
  alignment = std::max(alignment, alignof(AllocationHeader));
  auto* base = static_cast<char*>(std::malloc(size + alignment + sizeof(AllocationHeader)));
  if (!base) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(base) + sizeof(AllocationHeader);
  const uintptr_t aligned = (start + alignment - 1) & ~uintptr_t{alignment - 1};
  auto* header = reinterpret_cast<AllocationHeader*>(aligned) - 1;
  *header = {base, size};
  return reinterpret_cast<void*>(aligned);
}

// Valid only for pointers that came from AllocateAligned; for others it would read unrelated
// memory.
AllocationHeader* HeaderOf(void* memory) {
  return static_cast<AllocationHeader*>(memory) - 1;
}

}  // namespace

VulkanRenderer::~VulkanRenderer() {
  Close();
}

// Tears down in reverse order of creation, and copes with a renderer that was only partly created.
// Each handle is nulled, so a second call, such as the destructor's after an explicit Close, does
// nothing.
void VulkanRenderer::Close() {
  if (device_) {
    // Objects may not be destroyed while the device still uses them. This waits for all submitted
    // work, so each gate given to SubmitAfter must be opened first or the wait never ends.
    vkDeviceWaitIdle(device_);
    for (VkFence fence : fences_) vkDestroyFence(device_, fence, nullptr);
    for (VkSemaphore semaphore : semaphores_) vkDestroySemaphore(device_, semaphore, nullptr);
    // Frees the command buffers from BeginCommands along with the pool.
    if (pool_) vkDestroyCommandPool(device_, pool_, nullptr);
    vkDestroyDevice(device_, nullptr);
  }
  fences_.clear();
  semaphores_.clear();
  pool_ = VK_NULL_HANDLE;
  device_ = VK_NULL_HANDLE;
  queue_ = VK_NULL_HANDLE;
  // Destroyed after the device, so that what validation reports while the device is being
  // destroyed still reaches OnMessage, and before the instance it belongs to.
  if (messenger_) {
    auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(instance_, "vkDestroyDebugUtilsMessengerEXT"));
    destroy(instance_, messenger_, nullptr);
  }
  messenger_ = VK_NULL_HANDLE;
  if (instance_) vkDestroyInstance(instance_, nullptr);
  instance_ = VK_NULL_HANDLE;
  physicalDevice_ = VK_NULL_HANDLE;
}

// Expects a renderer that is new or closed: the handles are overwritten without being released.
// After a failure, Close or the destructor cleans up.
bool VulkanRenderer::Create(const RendererOptions& options) {
  if (!CreateInstance(options.validation)) return false;
  physicalDevice_ = PickDevice(instance_);
  if (!physicalDevice_) {
    error_ = "finding a Vulkan 1.3 device with push descriptors and robustness2";
    return false;
  }
  return CreateDevice(options);
}

bool VulkanRenderer::CreateInstance(bool validation) {
  VkApplicationInfo app = {VK_STRUCTURE_TYPE_APPLICATION_INFO};
  app.pApplicationName = "a renderer of Lumisk's tests";
  app.apiVersion = VK_API_VERSION_1_3;
  VkInstanceCreateInfo info = {VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
  info.pApplicationInfo = &app;

  // The messenger, the feature list and the extension names are declared outside the `if
  // (validation)` block because `info` points at them until vkCreateInstance has run. Without
  // validation nothing refers to them.
  VkDebugUtilsMessengerCreateInfoEXT messenger = {
      VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
  messenger.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT |
                              VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
  messenger.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT |
                          VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                          VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
  messenger.pfnUserCallback = OnMessage;
  messenger.pUserData = &messages_;
  const VkValidationFeatureEnableEXT enables[] = {
      VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT};
  // Chains the messenger behind the features, so info.pNext leads to both: info, then features,
  // then messenger.
  VkValidationFeaturesEXT features = {VK_STRUCTURE_TYPE_VALIDATION_FEATURES_EXT, &messenger};
  features.enabledValidationFeatureCount = 1;
  features.pEnabledValidationFeatures = enables;
  const char* extensions[] = {VK_EXT_DEBUG_UTILS_EXTENSION_NAME,
                              VK_EXT_VALIDATION_FEATURES_EXTENSION_NAME};
  if (validation) {
    // Checked beforehand so that error_ can name the missing layer; otherwise vkCreateInstance
    // would fail and only the general instance error would be given.
    if (!LayerInstalled(kValidationLayer) ||
        !InstanceHas(kValidationLayer, VK_EXT_VALIDATION_FEATURES_EXTENSION_NAME)) {
      error_ = "finding VK_LAYER_KHRONOS_validation with VK_EXT_validation_features";
      return false;
    }
    info.pNext = &features;  // also watches the instance's own creation
    info.enabledLayerCount = 1;
    info.ppEnabledLayerNames = &kValidationLayer;
    info.enabledExtensionCount = 2;
    info.ppEnabledExtensionNames = extensions;
  }
  VkResult created = VK_SUCCESS;
  d3d11vk::KeepModulesLoadedBy([&] { created = vkCreateInstance(&info, nullptr, &instance_); });
  if (created != VK_SUCCESS) {
    error_ = "creating a Vulkan 1.3 instance";
    return false;
  }
  if (!validation) return true;
  // An extension function, so it is looked up through the instance. The messenger made here covers
  // the time between the instance's creation and its destruction, which the chained one does not.
  auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
      vkGetInstanceProcAddr(instance_, "vkCreateDebugUtilsMessengerEXT"));
  if (!create || create(instance_, &messenger, nullptr, &messenger_) != VK_SUCCESS) {
    error_ = "creating the validation messenger";
    return false;
  }
  return true;
}

bool VulkanRenderer::CreateDevice(const RendererOptions& options) {
  uint32_t count = 0;
  vkGetPhysicalDeviceQueueFamilyProperties(physicalDevice_, &count, nullptr);
  std::vector<VkQueueFamilyProperties> families(count);
  vkGetPhysicalDeviceQueueFamilyProperties(physicalDevice_, &count, families.data());
  // `count` is no valid index, so it marks "none found". The loop stops at the first family with
  // compute: with three families of which 1 and 2 have it, queueFamily_ becomes 1. With none it
  // stays at count and creation fails.
  queueFamily_ = count;
  for (uint32_t i = 0; i < count && queueFamily_ == count; ++i)
    if (families[i].queueFlags & VK_QUEUE_COMPUTE_BIT) queueFamily_ = i;
  if (queueFamily_ == count) {
    error_ = "finding a queue family with compute";
    return false;
  }

  // Queried first because vkCreateDevice refuses a device that asks for a feature the GPU lacks.
  // Each optional feature below is enabled only if both the options ask for it and the GPU reports
  // it; one that is unsupported is left off without an error.
  VkPhysicalDeviceRobustness2FeaturesEXT robustness2 = {
      VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ROBUSTNESS_2_FEATURES_EXT};
  VkPhysicalDeviceVulkan12Features vulkan12 = {
      VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES, &robustness2};
  VkPhysicalDeviceFeatures2 supported = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &vulkan12};
  vkGetPhysicalDeviceFeatures2(physicalDevice_, &supported);

  // From here on the structures are members, not locals: deviceInfo_ points to features_, that to
  // vulkan12_, that to robustness2_, and Describe hands out deviceInfo_ after this method has
  // returned.
  robustness2_ = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ROBUSTNESS_2_FEATURES_EXT};
  // robustBufferAccess2 needs robustBufferAccess.
  const bool robustness2Features =
      options.robustness2 && options.robustness2Features && options.robustBufferAccess;
  robustness2_.robustBufferAccess2 = robustness2Features && robustness2.robustBufferAccess2;
  robustness2_.robustImageAccess2 = robustness2Features && robustness2.robustImageAccess2;
  robustness2_.nullDescriptor = robustness2Features && robustness2.nullDescriptor;
  vulkan12_ = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES};
  // Enabled without looking at the query, since Vulkan 1.3 requires every device to support it.
  // CreateTimeline, SubmitAfter, Signal and Wait depend on it.
  vulkan12_.timelineSemaphore = VK_TRUE;
  // The feature structure may be chained only when its extension is enabled, so it is dropped from
  // the chain when the extension is off.
  vulkan12_.pNext = options.robustness2 ? &robustness2_ : nullptr;
  features_ = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &vulkan12_};
  features_.features.robustBufferAccess =
      options.robustBufferAccess && supported.features.robustBufferAccess;
  features_.features.shaderStorageImageReadWithoutFormat =
      options.formatlessStorage && supported.features.shaderStorageImageReadWithoutFormat;
  features_.features.shaderStorageImageWriteWithoutFormat =
      options.formatlessStorage && supported.features.shaderStorageImageWriteWithoutFormat;

  // Filled completely before data() is taken below; a later push_back could move the array and
  // leave deviceInfo_ pointing at freed memory.
  extensions_.clear();
  if (options.pushDescriptor) extensions_.push_back(VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME);
  if (options.robustness2) extensions_.push_back(VK_EXT_ROBUSTNESS_2_EXTENSION_NAME);

  queueInfo_ = {VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
  queueInfo_.queueFamilyIndex = queueFamily_;
  queueInfo_.queueCount = 1;
  queueInfo_.pQueuePriorities = &queuePriority_;
  deviceInfo_ = {VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO, &features_};
  deviceInfo_.queueCreateInfoCount = 1;
  deviceInfo_.pQueueCreateInfos = &queueInfo_;
  deviceInfo_.enabledExtensionCount = static_cast<uint32_t>(extensions_.size());
  deviceInfo_.ppEnabledExtensionNames = extensions_.data();
  if (vkCreateDevice(physicalDevice_, &deviceInfo_, nullptr, &device_) != VK_SUCCESS) {
    error_ = "creating the device";
    return false;
  }
  vkGetDeviceQueue(device_, queueFamily_, 0, &queue_);

  VkCommandPoolCreateInfo pool = {VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
  // Lets a single command buffer be reset, or begun again, without resetting the whole pool.
  pool.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
  pool.queueFamilyIndex = queueFamily_;
  if (vkCreateCommandPool(device_, &pool, nullptr, &pool_) != VK_SUCCESS) {
    error_ = "creating the command pool";
    return false;
  }
  return true;
}

// The description points into this renderer through deviceInfo_, so it is good only while the
// renderer exists and has not been created anew. The allocator is passed as a pointer and must
// likewise stay alive.
ORBIQ::LUMISK_VK_DEVICE_DESC VulkanRenderer::Describe(
    const VkAllocationCallbacks* allocator) const {
  return {instance_,          physicalDevice_, device_,  queueFamily_, vkGetInstanceProcAddr,
          VK_API_VERSION_1_3, &deviceInfo_,    allocator};
}

// The first memory type that is both allowed by typeBits, where bit i stands for type i, and has
// all the wanted flags. With typeBits 0b110 and only types 0 and 2 having the flags, type 0 is
// skipped as not allowed and 2 is returned.
uint32_t VulkanRenderer::MemoryType(uint32_t typeBits, VkMemoryPropertyFlags flags) const {
  VkPhysicalDeviceMemoryProperties memory;
  vkGetPhysicalDeviceMemoryProperties(physicalDevice_, &memory);
  for (uint32_t i = 0; i < memory.memoryTypeCount; ++i)
    if ((typeBits & (1u << i)) && (memory.memoryTypes[i].propertyFlags & flags) == flags) return i;
  return 0;
}

RendererImage VulkanRenderer::CreateImage(VkFormat format, uint32_t width, uint32_t height,
                                          VkImageUsageFlags usage) {
  RendererImage image;
  image.format = format;
  image.width = width;
  image.height = height;
  image.usage = usage;
  VkImageCreateInfo info = {VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
  info.imageType = VK_IMAGE_TYPE_2D;
  info.format = format;
  info.extent = {width, height, 1};
  info.mipLevels = 1;
  info.arrayLayers = 1;
  info.samples = VK_SAMPLE_COUNT_1_BIT;
  info.tiling = VK_IMAGE_TILING_OPTIMAL;
  info.usage = usage;
  info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  // The caller recognises this failure by a null image; Destroy accepts the result, as it skips
  // null handles.
  if (vkCreateImage(device_, &info, nullptr, &image.image) != VK_SUCCESS) return image;
  VkMemoryRequirements requirements;
  vkGetImageMemoryRequirements(device_, image.image, &requirements);
  VkMemoryAllocateInfo allocate = {VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
  allocate.allocationSize = requirements.size;
  allocate.memoryTypeIndex =
      MemoryType(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
  vkAllocateMemory(device_, &allocate, nullptr, &image.memory);
  // Memory has to be bound before the view is created, which Vulkan demands of an image.
  vkBindImageMemory(device_, image.image, image.memory, 0);
  VkImageViewCreateInfo view = {VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
  view.image = image.image;
  view.viewType = VK_IMAGE_VIEW_TYPE_2D;
  view.format = format;
  view.subresourceRange = {AspectOf(format), 0, 1, 0, 1};
  vkCreateImageView(device_, &view, nullptr, &image.view);
  return image;
}

// The view goes before its image, and the memory last, once nothing is bound to it. The device
// must have finished with the image; this does not wait. Resetting the struct makes a second
// Destroy harmless.
void VulkanRenderer::Destroy(RendererImage& image) {
  if (image.view) vkDestroyImageView(device_, image.view, nullptr);
  if (image.image) vkDestroyImage(device_, image.image, nullptr);
  if (image.memory) vkFreeMemory(device_, image.memory, nullptr);
  image = {};
}

HostBuffer VulkanRenderer::CreateHostBuffer(VkDeviceSize size) {
  HostBuffer buffer;
  buffer.size = size;
  VkBufferCreateInfo info = {VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
  info.size = size;
  info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
  if (vkCreateBuffer(device_, &info, nullptr, &buffer.buffer) != VK_SUCCESS) return buffer;
  VkMemoryRequirements requirements;
  vkGetBufferMemoryRequirements(device_, buffer.buffer, &requirements);
  VkMemoryAllocateInfo allocate = {VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
  allocate.allocationSize = requirements.size;
  // Host-coherent memory spares callers flushing and invalidating mapped ranges around their
  // writes and reads.
  allocate.memoryTypeIndex =
      MemoryType(requirements.memoryTypeBits,
                 VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
  vkAllocateMemory(device_, &allocate, nullptr, &buffer.memory);
  vkBindBufferMemory(device_, buffer.buffer, buffer.memory, 0);
  // Stays mapped for the buffer's whole life; freeing the memory in Destroy also unmaps it.
  vkMapMemory(device_, buffer.memory, 0, VK_WHOLE_SIZE, 0, &buffer.mapped);
  return buffer;
}

void VulkanRenderer::Destroy(HostBuffer& buffer) {
  if (buffer.buffer) vkDestroyBuffer(device_, buffer.buffer, nullptr);
  if (buffer.memory) vkFreeMemory(device_, buffer.memory, nullptr);
  buffer = {};
}

VkCommandBuffer VulkanRenderer::BeginCommands() {
  VkCommandBufferAllocateInfo allocate = {VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
  allocate.commandPool = pool_;
  allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  allocate.commandBufferCount = 1;
  VkCommandBuffer commands = VK_NULL_HANDLE;
  if (vkAllocateCommandBuffers(device_, &allocate, &commands) != VK_SUCCESS) return VK_NULL_HANDLE;
  VkCommandBufferBeginInfo begin = {VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
  // Each recording may be submitted once only; it has to be recorded again before another
  // submission.
  begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  vkBeginCommandBuffer(commands, &begin);
  return commands;
}

void VulkanRenderer::Submit(VkCommandBuffer commands, VkFence fence, VkSemaphore timeline,
                            uint64_t value) {
  SubmitAfter(VK_NULL_HANDLE, 0, commands, fence, timeline, value);
}

// Builds one submission for every combination of gate, fence and timeline. A null gate or timeline
// sets its count to 0, so Vulkan ignores the matching pointers; that is how Submit shares this
// code. The value counts must equal the semaphore counts, hence the same conditions twice.
void VulkanRenderer::SubmitAfter(VkSemaphore gate, uint64_t opensAt, VkCommandBuffer commands,
                                 VkFence fence, VkSemaphore timeline, uint64_t value) {
  vkEndCommandBuffer(commands);
  // Waiting at all stages holds back every command in the buffer, not just those of one stage.
  const VkPipelineStageFlags waitStage = VK_PIPELINE_STAGE_ALL_COMMANDS_BIT;
  VkTimelineSemaphoreSubmitInfo values = {VK_STRUCTURE_TYPE_TIMELINE_SEMAPHORE_SUBMIT_INFO};
  values.waitSemaphoreValueCount = gate ? 1 : 0;
  values.pWaitSemaphoreValues = &opensAt;
  values.signalSemaphoreValueCount = timeline ? 1 : 0;
  values.pSignalSemaphoreValues = &value;
  VkSubmitInfo submit = {VK_STRUCTURE_TYPE_SUBMIT_INFO, &values};
  submit.waitSemaphoreCount = gate ? 1 : 0;
  submit.pWaitSemaphores = &gate;
  submit.pWaitDstStageMask = &waitStage;
  submit.commandBufferCount = 1;
  submit.pCommandBuffers = &commands;
  submit.signalSemaphoreCount = timeline ? 1 : 0;
  submit.pSignalSemaphores = &timeline;
  vkQueueSubmit(queue_, 1, &submit, fence);
}

// A timeline only moves forward: value must be greater than the current one. Signalling 1 releases
// a submission whose gate opens at 1, even though that was submitted before the signal.
bool VulkanRenderer::Signal(VkSemaphore timeline, uint64_t value) {
  VkSemaphoreSignalInfo signal = {VK_STRUCTURE_TYPE_SEMAPHORE_SIGNAL_INFO};
  signal.semaphore = timeline;
  signal.value = value;
  return vkSignalSemaphore(device_, &signal) == VK_SUCCESS;
}

bool VulkanRenderer::Wait(VkSemaphore timeline, uint64_t value) {
  VkSemaphoreWaitInfo wait = {VK_STRUCTURE_TYPE_SEMAPHORE_WAIT_INFO};
  wait.semaphoreCount = 1;
  wait.pSemaphores = &timeline;
  wait.pValues = &value;
  // There is no practical timeout, so a value that nothing ever signals blocks the caller for
  // good.
  return vkWaitSemaphores(device_, &wait, UINT64_MAX) == VK_SUCCESS;
}

void VulkanRenderer::SubmitAndWait(VkCommandBuffer commands) {
  Submit(commands);
  // Waits for everything on the queue, not only these commands. An earlier submission behind a
  // gate still closed would keep this from returning.
  vkQueueWaitIdle(queue_);
}

// Starts at 0, as initialValue is left zero, so a wait for 0 passes at once and the first useful
// value is 1. The renderer owns the semaphore until Close; null is returned, and nothing
// remembered, on failure.
VkSemaphore VulkanRenderer::CreateTimeline() {
  VkSemaphoreTypeCreateInfo type = {VK_STRUCTURE_TYPE_SEMAPHORE_TYPE_CREATE_INFO};
  type.semaphoreType = VK_SEMAPHORE_TYPE_TIMELINE;
  VkSemaphoreCreateInfo info = {VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO, &type};
  VkSemaphore semaphore = VK_NULL_HANDLE;
  if (vkCreateSemaphore(device_, &info, nullptr, &semaphore) == VK_SUCCESS)
    semaphores_.push_back(semaphore);
  return semaphore;
}

// Created unsignalled and owned by the renderer until Close, so callers must not destroy it.
VkFence VulkanRenderer::CreateFence() {
  VkFenceCreateInfo info = {VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
  VkFence fence = VK_NULL_HANDLE;
  if (vkCreateFence(device_, &info, nullptr, &fence) == VK_SUCCESS) fences_.push_back(fence);
  return fence;
}

void VulkanRenderer::WaitIdle() {
  vkDeviceWaitIdle(device_);
}

// The callbacks carry this object's address, so it must stay where it is and outlive every object
// created with them.
CountingAllocator::CountingAllocator() {
  callbacks_.pUserData = this;
  callbacks_.pfnAllocation = Allocate;
  callbacks_.pfnReallocation = Reallocate;
  callbacks_.pfnFree = Free;
}

void* CountingAllocator::Allocate(void* self, size_t size, size_t alignment,
                                  VkSystemAllocationScope) {
  auto* counter = static_cast<CountingAllocator*>(self);
  void* memory = AllocateAligned(size, alignment);
  // Counted only on success; a null result tells Vulkan that host memory ran out.
  if (memory) {
    ++counter->live_;
    ++counter->made_;
  }
  return memory;
}

// Follows the contract of Vulkan's reallocation callback: a null original means allocate, a zero
// size means free. A moved block is still one allocation, so neither counter changes on that path.
void* CountingAllocator::Reallocate(void* self, void* original, size_t size, size_t alignment,
                                    VkSystemAllocationScope scope) {
  if (!original) return Allocate(self, size, alignment, scope);
  if (size == 0) {
    Free(self, original);
    return nullptr;
  }
  void* memory = AllocateAligned(size, alignment);
  // The original is left intact and still counted, since on failure it remains the caller's to
  // free.
  if (!memory) return nullptr;
  // Copies what fits in both blocks: 64 bytes when growing from 64 to 256, and also 64 when
  // shrinking from 256 to 64.
  std::memcpy(memory, original, std::min(size, HeaderOf(original)->size));
  std::free(HeaderOf(original)->base);
  return memory;
}

void CountingAllocator::Free(void* self, void* memory) {
  // Vulkan may pass null here, which must neither be counted nor have a header looked up.
  if (!memory) return;
  --static_cast<CountingAllocator*>(self)->live_;
  std::free(HeaderOf(memory)->base);
}

}  // namespace kit
