// The library driven as a renderer drives it, on a device of our Direct3D 11
// layer on Vulkan: textures for the images, a descriptor, Lumisk_Initialize
// and Lumisk_Resize, frame calls, Lumisk_Release.
#pragma once

#include <d3d11.h>

#include <cstdint>
#include <optional>

#include "footprints.h"
#include "image.h"
#include "lumisk.h"
#include "vulkan_scene.h"

namespace lumisk_tool {

struct Frame {
  RgbaImage image;                           // the library's gamma-encoded output
  std::optional<double> deviceMilliseconds;  // when the device has timestamps
};

class GpuEffect {
 public:
  // Creates the device, uploads colour and coc (same size) into textures and
  // makes the output texture. Throws a device failure naming what was refused.
  GpuEffect(const RgbaImage& colour, const ScalarImage& coc);
  GpuEffect(const GpuEffect&) = delete;
  GpuEffect& operator=(const GpuEffect&) = delete;
  ~GpuEffect();  // Lumisk_Release, then the textures and the device

  // Lumisk_Initialize and Lumisk_Resize for the image and maxRadius; a result
  // other than success throws a device failure naming the code.
  void Start(uint32_t maxRadius);

  // One frame call, its commands flushed and timed, the output read back.
  Frame Render(kit::Footprint footprint, int32_t scaleExponent);

 private:
  kit::VulkanDevice device_;
  kit::FrameTextures textures_;
  ORBIQ::LUMISK_DESC desc_;
};

}  // namespace lumisk_tool
