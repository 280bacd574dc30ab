// One frame's images as a Vulkan renderer owns them: colour, coc and output
// images with the host buffers that fill and read them, and the views Lumisk
// makes of them. Around Lumisk's commands the renderer records, in its own
// command buffer, the uploads and a clear of the output to a sentinel before,
// and the output's copy to host memory after.
//
// The states the views are made with: colour and coc are TRANSFER_DST before
// and after the frame (each frame uploads into them), the output is
// TRANSFER_DST before (cleared) and TRANSFER_SRC after (copied out).
#pragma once

#include <vector>

#include "frame_image.h"
#include "lumisk_vulkan.h"
#include "vulkan_renderer.h"

namespace interop {

// What the output holds where no frame wrote it.
inline constexpr Rgba kSentinel = {-7.0f, 3.0f, -5.0f, 9.0f};

class RendererFrame {
 public:
  RendererFrame(kit::VulkanRenderer& renderer, uint32_t width, uint32_t height,
                VkImageUsageFlags extraOutputUsage = 0);
  ~RendererFrame();
  RendererFrame(const RendererFrame&) = delete;
  RendererFrame& operator=(const RendererFrame&) = delete;

  // Lumisk's views of the three images on its device; SUCCESS or the first refusal.
  ORBIQ::LUMISK_VK_RESULT Wrap(ID3D11Device* device);
  void ReleaseViews();

  // Into the host buffers, for the next RecordBefore.
  void Write(const FrameImage& image);
  void RecordBefore(VkCommandBuffer commands);
  void RecordAfter(VkCommandBuffer commands);
  // The output as RecordAfter copied it, once its command buffer has completed.
  std::vector<Rgba> Output() const;

  // Its size and Lumisk's views of it.
  void Describe(ORBIQ::LUMISK_DESC& desc) const;

  static ORBIQ::LUMISK_VK_IMAGE_DESC ColourDesc(const kit::RendererImage& image);
  static ORBIQ::LUMISK_VK_IMAGE_DESC OutputDesc(const kit::RendererImage& image);

  const kit::RendererImage& colour() const { return colour_; }
  const kit::RendererImage& coc() const { return coc_; }
  const kit::RendererImage& output() const { return output_; }

 private:
  kit::VulkanRenderer& renderer_;
  kit::RendererImage colour_, coc_, output_;
  kit::HostBuffer colourUpload_, cocUpload_, readback_;
  bool laidOut_ = false;  // the images have left UNDEFINED
  ID3D11ShaderResourceView* colourView_ = nullptr;
  ID3D11ShaderResourceView* cocView_ = nullptr;
  ID3D11UnorderedAccessView* outputView_ = nullptr;
};

}  // namespace interop
