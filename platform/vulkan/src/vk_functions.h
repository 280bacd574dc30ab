// The Vulkan functions the layer calls, loaded per device.
//
// A device the layer creates itself loads them through the loader it links;
// a device a renderer lends it loads them through the renderer's own
// vkGetInstanceProcAddr, so the layer's calls take the same path as the
// renderer's (its loader, its layers) whatever loader the process has.
#pragma once

#include <vulkan/vulkan.h>

namespace d3d11vk {

// Instance-level functions, from vkGetInstanceProcAddr.
#define D3D11VK_INSTANCE_FUNCTIONS(X)  \
  X(GetDeviceProcAddr)                 \
  X(GetPhysicalDeviceFormatProperties) \
  X(GetPhysicalDeviceMemoryProperties) \
  X(GetPhysicalDeviceProperties)       \
  X(GetPhysicalDeviceProperties2)      \
  X(GetPhysicalDeviceQueueFamilyProperties)

// Device-level functions, from vkGetDeviceProcAddr.
#define D3D11VK_DEVICE_FUNCTIONS(X) \
  X(AllocateCommandBuffers)         \
  X(AllocateMemory)                 \
  X(BeginCommandBuffer)             \
  X(BindBufferMemory)               \
  X(BindImageMemory)                \
  X(CmdBindPipeline)                \
  X(CmdClearColorImage)             \
  X(CmdCopyBuffer)                  \
  X(CmdCopyBufferToImage)           \
  X(CmdCopyImage)                   \
  X(CmdCopyImageToBuffer)           \
  X(CmdDispatch)                    \
  X(CmdFillBuffer)                  \
  X(CmdPipelineBarrier)             \
  X(CmdPushDescriptorSetKHR)        \
  X(CmdResetQueryPool)              \
  X(CmdUpdateBuffer)                \
  X(CmdWriteTimestamp)              \
  X(CreateBuffer)                   \
  X(CreateCommandPool)              \
  X(CreateComputePipelines)         \
  X(CreateDescriptorSetLayout)      \
  X(CreateImage)                    \
  X(CreateImageView)                \
  X(CreatePipelineCache)            \
  X(CreatePipelineLayout)           \
  X(CreateQueryPool)                \
  X(CreateSampler)                  \
  X(CreateSemaphore)                \
  X(CreateShaderModule)             \
  X(DestroyBuffer)                  \
  X(DestroyCommandPool)             \
  X(DestroyDescriptorSetLayout)     \
  X(DestroyImage)                   \
  X(DestroyImageView)               \
  X(DestroyPipeline)                \
  X(DestroyPipelineCache)           \
  X(DestroyPipelineLayout)          \
  X(DestroyQueryPool)               \
  X(DestroySampler)                 \
  X(DestroySemaphore)               \
  X(DestroyShaderModule)            \
  X(DeviceWaitIdle)                 \
  X(EndCommandBuffer)               \
  X(FreeCommandBuffers)             \
  X(FreeMemory)                     \
  X(GetBufferMemoryRequirements)    \
  X(GetDeviceQueue)                 \
  X(GetImageMemoryRequirements)     \
  X(GetPipelineCacheData)           \
  X(GetQueryPoolResults)            \
  X(GetSemaphoreCounterValue)       \
  X(MapMemory)                      \
  X(QueueSubmit)                    \
  X(ResetCommandBuffer)             \
  X(WaitSemaphores)

#define D3D11VK_DECLARE_FUNCTION(name) PFN_vk##name name = nullptr;

struct VulkanFunctions {
  D3D11VK_INSTANCE_FUNCTIONS(D3D11VK_DECLARE_FUNCTION)
  D3D11VK_DEVICE_FUNCTIONS(D3D11VK_DECLARE_FUNCTION)
};

#undef D3D11VK_DECLARE_FUNCTION

// Loads the instance-level functions; false when any is missing.
bool LoadInstanceFunctions(PFN_vkGetInstanceProcAddr getInstanceProcAddr, VkInstance instance,
                           VulkanFunctions* out);
// Loads the device-level functions once the instance-level ones are; false
// when any is missing, as vkCmdPushDescriptorSetKHR is on a device without
// VK_KHR_push_descriptor.
bool LoadDeviceFunctions(VkDevice device, VulkanFunctions* out);

}  // namespace d3d11vk
