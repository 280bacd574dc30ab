// Lumisk for Vulkan renderers: the effect on the renderer's own device, images
// and command buffer.
//
// LumiskVk_CreateDevice wraps the renderer's VkDevice into the ID3D11Device and
// immediate context that LUMISK_DESC takes; LumiskVk_CreateShaderResourceView
// and LumiskVk_CreateUnorderedAccessView wrap its images into the colour, coc
// and output views. Then every frame:
//
//   LumiskVk_BeginFrame(desc, frame, &number);  // frame.commandBuffer is recording
//   ORBIQ::Lumisk_RenderWithOptions(desc, options);
//   LumiskVk_EndFrame(desc);
//
// records the blur into the renderer's command buffer, which the renderer
// submits when it likes. Lumisk never submits, waits or allocates for a frame:
// the grids and constants are created on the renderer's device by
// Lumisk_Initialize and Lumisk_Resize, between frames, through its allocation
// callbacks if it gave any.
//
// Lumisk reuses or frees what a frame's commands use only once that frame has
// completed, which the renderer tells it either by the timeline semaphore value
// its submission signals or by calling LumiskVk_FramesCompleted.
//
// The device must have been created with Vulkan 1.3, VK_KHR_push_descriptor,
// VK_EXT_robustness2 and the features robustBufferAccess, robustBufferAccess2,
// robustImageAccess2 and nullDescriptor enabled, and a queue of a family with
// compute. shaderStorageImageReadWithoutFormat and
// shaderStorageImageWriteWithoutFormat, both enabled, let the output be of any
// format in the table below; without them it must be R32G32B32A32_SFLOAT.
//
// All calls on one device must come from one thread at a time, as must every
// use of the command buffer while a frame records into it.
#pragma once

#include <stdint.h>
#include <vulkan/vulkan.h>

#include "lumisk.h"

#define LUMISK_VULKAN_API __attribute__((visibility("default")))

namespace ORBIQ {

enum LUMISK_VK_RESULT : int32_t {
  LUMISK_VK_RESULT_SUCCESS = 0,
  LUMISK_VK_RESULT_NULL_HANDLE = 1,          // a handle, pointer or function the call needs is null
  LUMISK_VK_RESULT_API_VERSION_TOO_OLD = 2,  // the instance or the device is below Vulkan 1.3
  LUMISK_VK_RESULT_MISSING_EXTENSION = 3,    // a device extension above is not enabled
  LUMISK_VK_RESULT_MISSING_FEATURE = 4,      // a device feature above is not enabled
  LUMISK_VK_RESULT_LIMIT_TOO_SMALL = 5,      // a device limit is below what the kernels bind
  LUMISK_VK_RESULT_NO_COMPUTE_QUEUE = 6,     // the queue family has no compute, or the device
                                             // was created with no queue of it
  LUMISK_VK_RESULT_UNSUPPORTED_FORMAT = 7,   // the kernels cannot read or write this format
  LUMISK_VK_RESULT_MISSING_USAGE = 8,        // the image lacks the usage its view needs
  LUMISK_VK_RESULT_INVALID_LAYOUT = 9,       // a layout the image cannot be in at that point,
                                             // or accesses without stages
  LUMISK_VK_RESULT_INVALID_SIZE = 10,        // width or height 0 or above 16384
  LUMISK_VK_RESULT_OUT_OF_MEMORY = 11,       // the device refused a creation
  LUMISK_VK_RESULT_INVALID_CALL = 12,        // out of order: a frame begun twice, ended or
                                             // completed before it began, a view made while a
                                             // frame records; or a device, context or view
                                             // that LumiskVk_CreateDevice did not make
  LUMISK_VK_RESULT_TOO_MANY_FRAMES = 13,     // LUMISK_VK_MAX_FRAMES_IN_FLIGHT frames recorded and
                                             // none of them completed
};

// Frames recorded and not yet completed that a device allows.
constexpr uint32_t LUMISK_VK_MAX_FRAMES_IN_FLIGHT = 8;

// The renderer's device. Lumisk keeps the handles and the allocation callbacks
// (which must outlive the device it makes) but none of the pointers below them.
struct LUMISK_VK_DEVICE_DESC {
  VkInstance instance;
  VkPhysicalDevice physicalDevice;
  VkDevice device;
  uint32_t queueFamilyIndex;  // of the queue the frames' command buffers are submitted to
  PFN_vkGetInstanceProcAddr getInstanceProcAddr;  // the one the renderer loads Vulkan with
  uint32_t apiVersion;  // VkApplicationInfo::apiVersion the instance was created with
  // What vkCreateDevice was given: Lumisk reads its extensions, its features
  // (pEnabledFeatures, or VkPhysicalDeviceFeatures2 and the feature structs in
  // its pNext chain) and its queues.
  const VkDeviceCreateInfo* deviceCreateInfo;
  const VkAllocationCallbacks* allocator;  // for every object Lumisk creates; null for none
};

// Where an image is outside a frame: before it, in the state the renderer's
// commands left it (the stages and accesses of their last use), and after
// it, in the state the renderer's later commands expect (the stages and
// accesses of their first use).
struct LUMISK_VK_IMAGE_STATE {
  VkImageLayout layout;
  VkPipelineStageFlags stages;  // 0: none, as for an image that nothing used before
  VkAccessFlags access;
};

// One of the renderer's images. The view must be a 2D view of its first mip
// level and array layer, of the image's format, with the identity swizzle; the
// image must have one sample, be made for the family's queues (exclusive or
// concurrent) and live, with the view, as long as the Lumisk view.
//
// Formats: R32G32B32A32_SFLOAT, R16G16B16A16_SFLOAT, R8G8B8A8_UNORM,
// R32_SFLOAT and R16_SFLOAT, with the device's support for sampling (with
// linear filtering) for the colour and coc, for storage for the output.
struct LUMISK_VK_IMAGE_DESC {
  VkImage image;
  VkImageView view;
  VkFormat format;
  uint32_t width;
  uint32_t height;
  VkImageUsageFlags usage;  // as the image was created: SAMPLED for colour and coc, STORAGE for
                            // the output
  // Before: any layout the usage allows, UNDEFINED only for the output (its
  // contents are then discarded). After: any layout the usage allows but
  // UNDEFINED and PREINITIALIZED. Allowed: GENERAL, SHADER_READ_ONLY_OPTIMAL
  // (SAMPLED), COLOR_ATTACHMENT_OPTIMAL (COLOR_ATTACHMENT), TRANSFER_SRC_OPTIMAL
  // and TRANSFER_DST_OPTIMAL (the transfer usages), PRESENT_SRC_KHR.
  LUMISK_VK_IMAGE_STATE before;
  LUMISK_VK_IMAGE_STATE after;
};

struct LUMISK_VK_FRAME_DESC {
  // Begun, outside a render pass, from a pool of the device's queue family;
  // submitted after LumiskVk_EndFrame, to a queue of that family, after the
  // command buffers of earlier frames of the device on the same queue (or
  // ordered after them by semaphores). Between LumiskVk_BeginFrame and
  // LumiskVk_EndFrame the renderer records nothing into it, and after the
  // frame its compute pipeline and descriptor bindings are Lumisk's: bind
  // yours again.
  VkCommandBuffer commandBuffer;
  // A timeline semaphore that reaches completionValue once the command buffer
  // has completed, alive until it has; or null, and the renderer calls
  // LumiskVk_FramesCompleted.
  VkSemaphore completionSemaphore;
  uint64_t completionValue;
};

// Wraps the renderer's device into a device and immediate context for
// LUMISK_DESC. Nothing is created on the renderer's device but a sampler and a
// pipeline cache; on any failure nothing is left and both outputs are null.
LUMISK_VULKAN_API LUMISK_VK_RESULT LumiskVk_CreateDevice(const LUMISK_VK_DEVICE_DESC& desc,
                                                         ID3D11Device** device,
                                                         ID3D11DeviceContext** context);

// The colour or coc view of one of the renderer's images. Creates nothing on
// the renderer's device.
LUMISK_VULKAN_API LUMISK_VK_RESULT LumiskVk_CreateShaderResourceView(
    ID3D11Device* device, const LUMISK_VK_IMAGE_DESC& image, ID3D11ShaderResourceView** view);

// The output view of one of the renderer's images. Creates nothing on the
// renderer's device.
LUMISK_VULKAN_API LUMISK_VK_RESULT LumiskVk_CreateUnorderedAccessView(
    ID3D11Device* device, const LUMISK_VK_IMAGE_DESC& image, ID3D11UnorderedAccessView** view);

// Starts recording into frame.commandBuffer: records the barriers that take
// desc's colour, coc and output images from their states before the frame
// into the frame's, and the first contents of what was created since the last
// frame. desc.deviceContext must be a context of LumiskVk_CreateDevice; frame
// calls on it record into the command buffer until LumiskVk_EndFrame. Outside
// a frame they record nothing and return LUMISK_RETURN_CODE_FAIL, and while a
// frame records Lumisk_Initialize, Lumisk_Resize and their like return it too
// and leave the effect as it was: its frame calls go on as before.
// *frameNumber (optional) receives the frame's number, counting from 1.
LUMISK_VULKAN_API LUMISK_VK_RESULT LumiskVk_BeginFrame(const LUMISK_DESC& desc,
                                                       const LUMISK_VK_FRAME_DESC& frame,
                                                       uint64_t* frameNumber);

// Stops recording: records the barriers that leave every image the frame used
// in its state after the frame, whether or not the frame calls succeeded.
LUMISK_VULKAN_API LUMISK_VK_RESULT LumiskVk_EndFrame(const LUMISK_DESC& desc);

// The frames up to frameNumber, counted as LumiskVk_BeginFrame counts them, have
// completed on the device.
LUMISK_VULKAN_API LUMISK_VK_RESULT LumiskVk_FramesCompleted(ID3D11DeviceContext* context,
                                                            uint64_t frameNumber);

// Release what LumiskVk_CreateDevice and the view calls gave, after
// Lumisk_Release and once every frame has completed; the device's last release
// frees everything Lumisk created on the renderer's device, and nothing else.
LUMISK_VULKAN_API void LumiskVk_ReleaseView(ID3D11ShaderResourceView* view);
LUMISK_VULKAN_API void LumiskVk_ReleaseView(ID3D11UnorderedAccessView* view);
LUMISK_VULKAN_API void LumiskVk_ReleaseDevice(ID3D11Device* device, ID3D11DeviceContext* context);

}  // namespace ORBIQ
