// Runs the library's frames on the Vulkan layer for a CPU-side image and reads
// the accumulation grid and the output back.
#pragma once

#include <d3d11.h>

#include <array>
#include <cstdint>
#include <vector>

#include "footprints.h"
#include "lumisk.h"
#include "lumisk_state.h"
#include "reference_dof.h"
#include "vulkan_scene.h"

namespace gpu {

using Sums = std::array<int32_t, 4>;    // a cell of a 32-bit grid, one element
using Sums64 = std::array<int64_t, 4>;  // a cell of a 64-bit grid, two elements
using kit::Rgba;

class Frame {
 public:
  Frame();   // a device and context of the Vulkan layer
  ~Frame();  // releases the library's objects and the frame's

  // Creates textures for the image and runs Lumisk_Initialize, then a resize
  // at the precision with the grids of every footprint, with alpha or without.
  void Load(const reference::Image& image, const reference::Settings& settings,
            ORBIQ::LUMISK_PRECISION precision = ORBIQ::LUMISK_PRECISION_32,
            ORBIQ::LUMISK_ALPHA alpha = ORBIQ::LUMISK_ALPHA_OFF);
  // The footprint's frame call at 32 bits; at 64 Lumisk_RenderWithOptions with gamma.
  ORBIQ::LUMISK_RETURN_CODE Render(kit::Footprint footprint);
  // Lumisk_RenderWithOptions with these, on the last Load's resize.
  ORBIQ::LUMISK_RETURN_CODE Render(const ORBIQ::LUMISK_OPTIONS& options);
  // Lumisk_RenderWithOptions at the precision and alpha of the last Load.
  ORBIQ::LUMISK_RETURN_CODE Render(kit::Footprint footprint, ORBIQ::LUMISK_ENCODING encoding,
                                   ORBIQ::LUMISK_FIELDS fields = ORBIQ::LUMISK_FIELDS_SINGLE,
                                   ORBIQ::LUMISK_OCCLUSION occlusion = ORBIQ::LUMISK_OCCLUSION_OFF);

  // A grid, the first by default, row-major; of a 64-bit grid a cell each.
  std::vector<Sums> ReadAccumulation(ORBIQ::GridId grid = ORBIQ::kGridA);
  std::vector<Sums64> ReadAccumulation64(ORBIQ::GridId grid = ORBIQ::kGridA);
  std::vector<Rgba> ReadOutput();  // the output texture, row-major

  ID3D11Device* device() const { return device_.device.Get(); }
  ID3D11DeviceContext* context() const { return device_.context.Get(); }
  ORBIQ::LUMISK_DESC desc;

 private:
  std::vector<Sums> GridElements(ORBIQ::GridId grid);

  kit::VulkanDevice device_;
  kit::FrameTextures textures_;
  ORBIQ::LUMISK_PRECISION precision_ = ORBIQ::LUMISK_PRECISION_32;
  ORBIQ::LUMISK_ALPHA alpha_ = ORBIQ::LUMISK_ALPHA_OFF;
};

// The grid a buffer holds, or its size in zeros when it could not be read.
std::vector<Sums> ReadSums(ID3D11Device* device, ID3D11DeviceContext* context,
                           ID3D11Buffer* buffer);

// A 64-bit grid holds each cell in two elements, its low words, then its high
// words: the cells those elements hold, and the elements that hold the cells.
std::vector<Sums64> Cells64(const std::vector<Sums>& elements);
std::vector<Sums> Elements64(const std::vector<Sums64>& cells);

// Compares every element but row 0 and column 0, which are never integrated
// and hold no footprint, skipping those the reference marks as ambiguous.
void ExpectGridMatches(const std::vector<Sums>& gpuSums, const reference::Grid& expected);
// The same for 64-bit grids; it also fails when the reference marks more than
// a tenth of them ambiguous, as then the comparison shows little.
void ExpectGridMatches(const std::vector<Sums64>& gpuSums, const reference::Grid64& expected);

// A default-usage structured buffer of int4 elements with UAV binding.
void CreateStructuredBuffer(ID3D11Device* device, const std::vector<Sums>& contents,
                            OwnedRef<ID3D11Buffer>& buffer,
                            OwnedRef<ID3D11UnorderedAccessView>& view);

}  // namespace gpu
