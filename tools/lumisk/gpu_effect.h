// The library driven as a renderer drives it, on a device of our Direct3D 11
// layer on Vulkan: textures for the images, a descriptor, Lumisk_Initialize
// once and Lumisk_ResizeWithOptions as the frames need, frame calls,
// Lumisk_Release. Frames come one after another through the same textures;
// a frame too large for the device's storage buffers is blurred as tiles.
#pragma once

#include <d3d11.h>

#include <cstdint>
#include <optional>

#include "effect.h"
#include "footprints.h"
#include "image.h"
#include "lumisk.h"
#include "tile_plan.h"
#include "vulkan_scene.h"

namespace lumisk_tool {

class GpuEffect final : public Effect {
 public:
  // Creates the device. Throws a device failure naming what was refused.
  GpuEffect();
  GpuEffect(const GpuEffect&) = delete;
  GpuEffect& operator=(const GpuEffect&) = delete;
  ~GpuEffect() override;  // Lumisk_Release, then the textures and the device

  // Readies frames of the shape with the grids of every footprint:
  // Lumisk_Initialize the first time, then, unless the last call asked for
  // the same shape, the tiles, their textures and Lumisk_ResizeWithOptions.
  // The kernels clamp every radius to the resize's, so a frame's radius needs
  // a resize of its own even where larger grids would hold it. A result other
  // than success throws a device failure naming the code, as does a frame
  // that no tile of the device's storage buffers fits.
  void Start(const EffectShape& shape) override;

  // Lumisk_RenderWithOptions for the frame, of the shape the last Start
  // readied (a Start must have succeeded), for the footprint in the encoding,
  // tile by tile, each tile's commands flushed and timed and its output read
  // back; the output goes to the canvas once every tile has read its colour.
  std::optional<double> RenderCanvas(FrameCanvas& canvas, const ScalarImage& coc,
                                     kit::Footprint footprint, ORBIQ::LUMISK_ENCODING encoding,
                                     int32_t scaleExponent) override;
  std::string Name() const override { return "vulkan"; }
  // The tiles of the last Start's frames, when they do not fit the device whole.
  const TilePlan* Tiles() const override;

  const TilePlan& tiles() const { return plan_; }

 private:
  void MakeTileTextures();
  // Uploads the tile at (x, y) of the frame, renders it and reads it back.
  std::vector<kit::Rgba> RenderTile(const RgbaView& colour, const ScalarImage& coc, uint32_t x,
                                    uint32_t y, const ORBIQ::LUMISK_OPTIONS& options,
                                    double& deviceMilliseconds, bool& timed);

  kit::VulkanDevice device_;
  kit::FrameTextures textures_;
  OwnedRef<ID3D11Texture2D> colourUpload_, cocUpload_, readBack_;
  ORBIQ::LUMISK_DESC desc_;
  bool initialized_ = false;
  std::optional<EffectShape> shape_;  // what the grids were last made for
  TilePlan plan_;
};

}  // namespace lumisk_tool
