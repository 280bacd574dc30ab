/*
 * Runs one frame through the library and hands the result back as a plain image. The render's
 * colours and circles of confusion become textures, the description is filled from them, and
 * initialize, resize and render must succeed in that order. Each call creates its own device, so
 * nothing carries over between blurs.
 */
#include "device_blur.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "vulkan_scene.h"

namespace figures {

namespace lens = reference::thin_lens;

lens::RgbImage BlurOnDevice(const lens::Render& render, const ORBIQ::LUMISK_OPTIONS& options) {
  const uint32_t width = render.sharp.width, height = render.sharp.height;
  std::vector<kit::Rgba> colour;
  float largest = 0.0f;
  for (uint32_t i = 0; i < width * height; ++i) {
    const lens::Rgb& c = render.sharp.pixels[i];
    colour.push_back({c[0], c[1], c[2], 1.0f});
    // Sign is dropped because the radius limit has to cover negative circles of confusion as well
    // as positive ones.
    largest = std::fmax(largest, std::fabs(render.coc.values[i]));
  }
  kit::VulkanDevice device;
  kit::FrameTextures textures;
  if (!kit::CreateVulkanDevice(device).ok() ||
      !textures
           .Create(device.device.Get(), width, height, colour.data(), render.coc.values.data(),
                   width, height)
           .ok())
    throw std::runtime_error("no Vulkan device");
  ORBIQ::LUMISK_DESC desc;
  desc.device = device.device.Get();
  desc.deviceContext = device.context.Get();
  textures.Describe(desc);
  desc.maxRadius = static_cast<uint32_t>(std::ceil(largest));
  // With 64-bit sums, far from overflowing at these scenes' brightest lights
  // and far from rounding their widest footprints to nothing.
  desc.scaleExponent = 40;
  // The chain stops at the first call that fails, so a later one never runs on a description that
  // an earlier one refused.
  const bool rendered =
      ORBIQ::Lumisk_Initialize(desc) == ORBIQ::LUMISK_RETURN_CODE_SUCCESS &&
      ORBIQ::Lumisk_ResizeWithOptions(desc, options) == ORBIQ::LUMISK_RETURN_CODE_SUCCESS &&
      ORBIQ::Lumisk_RenderWithOptions(desc, options) == ORBIQ::LUMISK_RETURN_CODE_SUCCESS;
  const std::vector<kit::Rgba> output =
      rendered ? kit::ReadTexture(device.device.Get(), device.context.Get(), textures.output())
               : std::vector<kit::Rgba>{};
  // Reached on success and on refusal alike, and placed before both throws so that neither skips
  // the release.
  ORBIQ::Lumisk_Release(desc);
  if (!rendered) throw std::runtime_error("the library refused the frame");
  // An output of another length would not match the width and height given to the image below.
  if (output.size() != size_t{width} * height) throw std::runtime_error("the output was not read");
  lens::RgbImage blurred{width, height, {}};
  for (const kit::Rgba& p : output) blurred.pixels.push_back({p[0], p[1], p[2]});
  return blurred;
}

}  // namespace figures
