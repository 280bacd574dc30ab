/*
 * Records the two barriers that bracket a renderer's image in a frame: from its state before into
 * GENERAL, and from GENERAL into its state after. Both share one helper, with the frame's compute
 * and transfer work on the opposite side each time. Nothing is submitted or waited for here.
 */
#include "borrowed_image.h"

namespace d3d11vk {
namespace {

constexpr VkPipelineStageFlags kFrameStages =
    VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_TRANSFER_BIT;
constexpr VkAccessFlags kFrameWrites = VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_TRANSFER_WRITE_BIT;
constexpr VkAccessFlags kFrameAccess =
    kFrameWrites | VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_TRANSFER_READ_BIT;

void RecordTransition(const VulkanFunctions& fn, VkCommandBuffer commands, VkImage image,
                      const ImageState& from, const ImageState& to) {
  VkImageMemoryBarrier barrier = {VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
  barrier.srcAccessMask = from.access;
  barrier.dstAccessMask = to.access;
  barrier.oldLayout = from.layout;
  barrier.newLayout = to.layout;
  // Ignored on both sides: the barrier changes layout and access but does not move the image
  // between queue families.
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = image;
  barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  // No stages stand for nothing before, or nothing after, to wait for.
  const VkPipelineStageFlags source =
      from.stages ? from.stages : VkPipelineStageFlags{VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT};
  const VkPipelineStageFlags destination =
      to.stages ? to.stages : VkPipelineStageFlags{VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT};
  fn.CmdPipelineBarrier(commands, source, destination, 0, 0, nullptr, 0, nullptr, 1, &barrier);
}

}  // namespace

void RecordTakeOver(const VulkanFunctions& fn, VkCommandBuffer commands,
                    const BorrowedImage& image) {
  RecordTransition(fn, commands, image.image, image.before,
                   {VK_IMAGE_LAYOUT_GENERAL, kFrameStages, kFrameAccess});
}

void RecordHandBack(const VulkanFunctions& fn, VkCommandBuffer commands,
                    const BorrowedImage& image) {
  // Only writes are listed as source access, because only they must be made available; the stage
  // mask alone keeps later work behind the frame's reads.
  RecordTransition(fn, commands, image.image, {VK_IMAGE_LAYOUT_GENERAL, kFrameStages, kFrameWrites},
                   image.after);
}

}  // namespace d3d11vk
