// A renderer's image that a texture of a borrowed device stands for, and the
// barriers that take it into a frame and hand it back.
//
// Inside a frame the image is in the GENERAL layout, as the layer's own images
// always are, so views, clears and copies treat it like them. The first
// command of a frame that uses it, or LumiskVk_BeginFrame for the frame's
// declared images, moves it there from its state before the frame; the end of
// the frame moves it into its state after.
#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>

#include "vk_functions.h"

namespace d3d11vk {

struct ImageState {
  VkImageLayout layout;
  VkPipelineStageFlags stages;
  VkAccessFlags access;
};

struct BorrowedImage {
  VkImage image;
  VkImageView view;
  VkFormat format;
  uint32_t width;
  uint32_t height;
  VkImageUsageFlags usage;
  ImageState before;
  ImageState after;
};

// Records the barrier from the image's state before the frame into GENERAL,
// ordered before the frame's compute and transfer commands.
void RecordTakeOver(const VulkanFunctions& fn, VkCommandBuffer commands,
                    const BorrowedImage& image);
// Records the barrier from GENERAL, after the frame's compute and transfer
// commands, into the image's state after the frame.
void RecordHandBack(const VulkanFunctions& fn, VkCommandBuffer commands,
                    const BorrowedImage& image);

}  // namespace d3d11vk
