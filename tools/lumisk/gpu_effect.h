// The library driven as a renderer drives it, on a device of our Direct3D 11
// layer on Vulkan: textures for the images, a descriptor, Lumisk_Initialize
// and Lumisk_ResizeWithOptions, frame calls, Lumisk_Release.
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
  RgbaImage image;                           // the library's output, in the frame's encoding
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

  // Lumisk_Initialize and Lumisk_ResizeWithOptions for the image, maxRadius
  // and the precision and fields of every later frame, with the grids of every
  // footprint; a result other than success throws a device failure naming the code.
  void Start(uint32_t maxRadius, ORBIQ::LUMISK_PRECISION precision,
             ORBIQ::LUMISK_FIELDS fields = ORBIQ::LUMISK_FIELDS_SINGLE);

  // Lumisk_RenderWithOptions for the footprint at the precision and in the
  // fields of Start, in the encoding, its commands flushed and timed, the
  // output read back.
  Frame Render(kit::Footprint footprint, ORBIQ::LUMISK_ENCODING encoding, int32_t scaleExponent);

 private:
  kit::VulkanDevice device_;
  kit::FrameTextures textures_;
  ORBIQ::LUMISK_DESC desc_;
  ORBIQ::LUMISK_PRECISION precision_ = ORBIQ::LUMISK_PRECISION_32;
  ORBIQ::LUMISK_FIELDS fields_ = ORBIQ::LUMISK_FIELDS_SINGLE;
};

}  // namespace lumisk_tool
