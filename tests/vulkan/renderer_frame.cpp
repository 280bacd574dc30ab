/*
 * Owns the Vulkan side of a frame: images, host buffers and the views that Lumisk reads and writes
 * through. Data goes from Write into the upload buffers, through the copies of RecordBefore into
 * colour and coc, and after Lumisk's commands from the output through RecordAfter to the readback
 * buffer, where Output picks it up. The layouts have to agree along that path: the barriers
 * recorded here, the states given to Wrap and the layouts named in the copies all describe the
 * same images.
 */
#include "renderer_frame.h"

#include <cstring>

namespace interop {
namespace {

using ORBIQ::LUMISK_VK_IMAGE_STATE;

// This has to match the layout and access that RecordBefore leaves behind, since it is the before
// state of all three views.
constexpr LUMISK_VK_IMAGE_STATE kUploaded = {VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                             VK_PIPELINE_STAGE_TRANSFER_BIT,
                                             VK_ACCESS_TRANSFER_WRITE_BIT};
constexpr LUMISK_VK_IMAGE_STATE kCopiedOut = {VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                              VK_PIPELINE_STAGE_TRANSFER_BIT,
                                              VK_ACCESS_TRANSFER_READ_BIT};

// The destination is fixed to transfer writes, because what follows in RecordBefore is a buffer
// copy or a clear. The caller gives only what has to finish first.
void Transition(VkCommandBuffer commands, VkImage image, VkImageLayout from, VkImageLayout to,
                VkPipelineStageFlags fromStages, VkAccessFlags fromAccess) {
  VkImageMemoryBarrier barrier = {VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
  barrier.srcAccessMask = fromAccess;
  barrier.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  barrier.oldLayout = from;
  barrier.newLayout = to;
  // No queue family ownership changes hands; the barrier only orders access and changes the
  // layout.
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = image;
  barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  vkCmdPipelineBarrier(commands, fromStages, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr, 0,
                       nullptr, 1, &barrier);
}

void CopyIn(VkCommandBuffer commands, const kit::HostBuffer& from, const kit::RendererImage& to) {
  // The zeroed row length and image height mean that the buffer is tightly packed, which is how
  // Write fills it.
  VkBufferImageCopy region = {};
  region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  region.imageExtent = {to.width, to.height, 1};
  vkCmdCopyBufferToImage(commands, from.buffer, to.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                         &region);
}

}  // namespace

RendererFrame::RendererFrame(kit::VulkanRenderer& renderer, uint32_t width, uint32_t height,
                             VkImageUsageFlags extraOutputUsage)
    : renderer_(renderer) {
  constexpr VkImageUsageFlags kInput = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
  colour_ = renderer.CreateImage(VK_FORMAT_R32G32B32A32_SFLOAT, width, height, kInput);
  coc_ = renderer.CreateImage(VK_FORMAT_R32_SFLOAT, width, height, kInput);
  // TRANSFER_DST is for the sentinel clear, TRANSFER_SRC for the copy out and STORAGE for the
  // unordered access view.
  output_ = renderer.CreateImage(VK_FORMAT_R32G32B32A32_SFLOAT, width, height,
                                 VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
                                     VK_IMAGE_USAGE_TRANSFER_DST_BIT | extraOutputUsage);
  // Widened before multiplying, so the product is formed in 64 bits. An image of 29 x 21 has 609
  // texels, so its coc buffer takes 609 * 4 = 2436 bytes.
  const VkDeviceSize texels = VkDeviceSize{width} * height;
  colourUpload_ = renderer.CreateHostBuffer(texels * sizeof(Rgba));
  cocUpload_ = renderer.CreateHostBuffer(texels * sizeof(float));
  readback_ = renderer.CreateHostBuffer(texels * sizeof(Rgba));
}

RendererFrame::~RendererFrame() {
  // The views refer to the images, so they go before the images are destroyed.
  ReleaseViews();
  for (kit::RendererImage* image : {&colour_, &coc_, &output_}) renderer_.Destroy(*image);
  for (kit::HostBuffer* buffer : {&colourUpload_, &cocUpload_, &readback_})
    renderer_.Destroy(*buffer);
}

ORBIQ::LUMISK_VK_IMAGE_DESC RendererFrame::ColourDesc(const kit::RendererImage& image) {
  return {image.image,  image.view,  image.format, image.width,
          image.height, image.usage, kUploaded,    kUploaded};
}

ORBIQ::LUMISK_VK_IMAGE_DESC RendererFrame::OutputDesc(const kit::RendererImage& image) {
  // Ends in the transfer source state, so RecordAfter can copy the output without a barrier of its
  // own.
  return {image.image,  image.view,  image.format, image.width,
          image.height, image.usage, kUploaded,    kCopiedOut};
}

ORBIQ::LUMISK_VK_RESULT RendererFrame::Wrap(ID3D11Device* device) {
  // Wrapping again replaces the views, so a descriptor filled by Describe before this call holds
  // stale pointers.
  ReleaseViews();
  ORBIQ::LUMISK_VK_RESULT result =
      ORBIQ::LumiskVk_CreateShaderResourceView(device, ColourDesc(colour_), &colourView_);
  // Each view is tried only if the one before succeeded. After a refusal the views already made
  // stay until ReleaseViews or the destructor.
  if (result == ORBIQ::LUMISK_VK_RESULT_SUCCESS)
    result = ORBIQ::LumiskVk_CreateShaderResourceView(device, ColourDesc(coc_), &cocView_);
  if (result == ORBIQ::LUMISK_VK_RESULT_SUCCESS)
    result = ORBIQ::LumiskVk_CreateUnorderedAccessView(device, OutputDesc(output_), &outputView_);
  return result;
}

void RendererFrame::ReleaseViews() {
  ORBIQ::LumiskVk_ReleaseView(colourView_);
  ORBIQ::LumiskVk_ReleaseView(cocView_);
  ORBIQ::LumiskVk_ReleaseView(outputView_);
  // Nulled because the destructor calls this again, and must not hand over a view that was already
  // released.
  colourView_ = cocView_ = nullptr;
  outputView_ = nullptr;
}

void RendererFrame::Write(const FrameImage& image) {
  // The lengths come from the image, so it must have the size this frame was constructed with. The
  // GPU reads these buffers when the commands execute, not when they are recorded, so an earlier
  // frame must have completed before they are overwritten.
  std::memcpy(colourUpload_.mapped, image.colour.data(), image.colour.size() * sizeof(Rgba));
  std::memcpy(cocUpload_.mapped, image.coc.data(), image.coc.size() * sizeof(float));
}

void RendererFrame::RecordBefore(VkCommandBuffer commands) {
  // The first transition discards the undefined contents and has nothing to wait for. Later ones
  // wait for the copy of the previous frame; no source access is needed, as that copy only read
  // the output.
  if (!laidOut_) {
    for (const kit::RendererImage* image : {&colour_, &coc_, &output_})
      Transition(commands, image->image, VK_IMAGE_LAYOUT_UNDEFINED,
                 VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0);
    // Set on recording rather than on execution, so command buffers have to be submitted in the
    // order they were recorded.
    laidOut_ = true;
  } else {
    // The last frame's copy read the output; its colour and coc Lumisk left as they were.
    Transition(commands, output_.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
               VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT, 0);
  }
  CopyIn(commands, colourUpload_, colour_);
  CopyIn(commands, cocUpload_, coc_);
  VkClearColorValue sentinel;
  std::memcpy(sentinel.float32, kSentinel.data(), sizeof(sentinel.float32));
  const VkImageSubresourceRange whole = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  // Texels that Lumisk fails to write keep the sentinel and not the previous frame's result, which
  // could pass for a correct one.
  vkCmdClearColorImage(commands, output_.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &sentinel, 1,
                       &whole);
}

void RendererFrame::RecordAfter(VkCommandBuffer commands) {
  VkBufferImageCopy region = {};
  region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  region.imageExtent = {output_.width, output_.height, 1};
  vkCmdCopyImageToBuffer(commands, output_.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                         readback_.buffer, 1, &region);
  // Waiting on a fence does not by itself make the copied bytes visible to the host; this barrier
  // does.
  VkMemoryBarrier toHost = {VK_STRUCTURE_TYPE_MEMORY_BARRIER};
  toHost.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  toHost.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
  vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1,
                       &toHost, 0, nullptr, 0, nullptr);
}

std::vector<Rgba> RendererFrame::Output() const {
  std::vector<Rgba> texels(size_t{output_.width} * output_.height);
  std::memcpy(texels.data(), readback_.mapped, texels.size() * sizeof(Rgba));
  return texels;
}

// Call it after Wrap. The device, context, radius and scale exponent are left for the caller to
// set.
void RendererFrame::Describe(ORBIQ::LUMISK_DESC& desc) const {
  desc.sourceWidth = colour_.width;
  desc.sourceHeight = colour_.height;
  desc.colorView = colourView_;
  desc.cocView = cocView_;
  desc.resultView = outputView_;
}

}  // namespace interop
