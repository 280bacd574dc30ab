// A Vulkan renderer in miniature, for the programs that hand Lumisk their own
// device (lumisk_vulkan.h): an instance, a device with the features Lumisk
// needs (or without some, to see them refused), one queue, images with their
// views and host buffers to fill and read them. Every handle is its own; none
// comes from the Direct3D 11 layer.
#pragma once

#include <vulkan/vulkan.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "lumisk_vulkan.h"

namespace kit {

struct RendererOptions {
  // VK_LAYER_KHRONOS_validation with its synchronisation validation, every
  // warning and error counted (and printed) by messages().
  bool validation = false;
  // What the device is created with: each off to leave the device without it.
  bool pushDescriptor = true;
  bool robustness2 = true;          // the extension
  bool robustness2Features = true;  // its three features, where the extension is on
  bool robustBufferAccess = true;
  bool formatlessStorage = true;
};

struct RendererImage {
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
  VkFormat format = VK_FORMAT_UNDEFINED;
  uint32_t width = 0, height = 0;
  VkImageUsageFlags usage = 0;
};

struct HostBuffer {
  VkBuffer buffer = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  void* mapped = nullptr;
  VkDeviceSize size = 0;
};

class VulkanRenderer {
 public:
  VulkanRenderer() = default;
  ~VulkanRenderer();
  VulkanRenderer(const VulkanRenderer&) = delete;
  VulkanRenderer& operator=(const VulkanRenderer&) = delete;

  // False, with what failed in error(), when there is no Vulkan 1.3 device.
  bool Create(const RendererOptions& options);
  // Destroys the device and the instance, which reports any object of the
  // device still alive; messages() still counts after it.
  void Close();

  // The device for LumiskVk_CreateDevice, its objects made through `allocator`.
  ORBIQ::LUMISK_VK_DEVICE_DESC Describe(const VkAllocationCallbacks* allocator = nullptr) const;

  VkInstance instance() const { return instance_; }
  VkPhysicalDevice physicalDevice() const { return physicalDevice_; }
  VkDevice device() const { return device_; }
  VkQueue queue() const { return queue_; }
  uint32_t queueFamily() const { return queueFamily_; }
  const char* error() const { return error_; }
  // Validation messages since the renderer was created.
  uint64_t messages() const { return messages_.load(); }

  // An image of optimal tiling in memory of its own, with a 2D view; its
  // layout is UNDEFINED until a command buffer changes it.
  RendererImage CreateImage(VkFormat format, uint32_t width, uint32_t height,
                            VkImageUsageFlags usage);
  void Destroy(RendererImage& image);
  HostBuffer CreateHostBuffer(VkDeviceSize size);
  void Destroy(HostBuffer& buffer);

  // A primary command buffer of the renderer's pool, begun; freed with the pool.
  VkCommandBuffer BeginCommands();
  // Ends and submits it, signalling the fence or the timeline value if given.
  void Submit(VkCommandBuffer commands, VkFence fence = VK_NULL_HANDLE,
              VkSemaphore timeline = VK_NULL_HANDLE, uint64_t value = 0);
  // The same, held back on the device until the timeline `gate` reaches
  // `opensAt` (Signal opens it): the commands are in flight until then,
  // however quickly the device would have run them.
  void SubmitAfter(VkSemaphore gate, uint64_t opensAt, VkCommandBuffer commands,
                   VkFence fence = VK_NULL_HANDLE, VkSemaphore timeline = VK_NULL_HANDLE,
                   uint64_t value = 0);
  // Sets a timeline semaphore to value from the host; false when refused.
  bool Signal(VkSemaphore timeline, uint64_t value);
  // Waits on the host until a timeline semaphore reaches value; false when refused.
  bool Wait(VkSemaphore timeline, uint64_t value);
  // Ends, submits and waits for it.
  void SubmitAndWait(VkCommandBuffer commands);
  VkSemaphore CreateTimeline();
  VkFence CreateFence();
  void WaitIdle();

 private:
  bool CreateInstance(bool validation);
  bool CreateDevice(const RendererOptions& options);
  uint32_t MemoryType(uint32_t typeBits, VkMemoryPropertyFlags flags) const;

  VkInstance instance_ = VK_NULL_HANDLE;
  VkDebugUtilsMessengerEXT messenger_ = VK_NULL_HANDLE;
  VkPhysicalDevice physicalDevice_ = VK_NULL_HANDLE;
  VkDevice device_ = VK_NULL_HANDLE;
  VkQueue queue_ = VK_NULL_HANDLE;
  uint32_t queueFamily_ = 0;
  VkCommandPool pool_ = VK_NULL_HANDLE;
  std::vector<VkSemaphore> semaphores_;
  std::vector<VkFence> fences_;
  const char* error_ = nullptr;
  std::atomic<uint64_t> messages_{0};

  // What the device was created with, kept for Describe.
  std::vector<const char*> extensions_;
  float queuePriority_ = 1.0f;
  VkDeviceQueueCreateInfo queueInfo_ = {};
  VkPhysicalDeviceRobustness2FeaturesEXT robustness2_ = {};
  VkPhysicalDeviceVulkan12Features vulkan12_ = {};
  VkPhysicalDeviceFeatures2 features_ = {};
  VkDeviceCreateInfo deviceInfo_ = {};
};

// Allocation callbacks that count what is allocated and freed through them,
// for seeing that Lumisk creates its objects with the renderer's callbacks and
// frees every one of them.
class CountingAllocator {
 public:
  CountingAllocator();
  const VkAllocationCallbacks* callbacks() const { return &callbacks_; }
  // Allocations made and not yet freed.
  int64_t live() const { return live_.load(); }
  // Allocations made so far.
  uint64_t made() const { return made_.load(); }

 private:
  static void* VKAPI_CALL Allocate(void* self, size_t size, size_t alignment,
                                   VkSystemAllocationScope scope);
  static void* VKAPI_CALL Reallocate(void* self, void* original, size_t size, size_t alignment,
                                     VkSystemAllocationScope scope);
  static void VKAPI_CALL Free(void* self, void* memory);

  VkAllocationCallbacks callbacks_ = {};
  std::atomic<int64_t> live_{0};
  std::atomic<uint64_t> made_{0};
};

}  // namespace kit
