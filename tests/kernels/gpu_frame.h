// Runs the library's frames on the Vulkan layer for a CPU-side image and reads
// the accumulation grid and the output back.
#pragma once

#include <d3d11.h>

#include <array>
#include <cstdint>
#include <vector>

#include "footprints.h"
#include "lumisk.h"
#include "reference_dof.h"
#include "vulkan_scene.h"

namespace gpu {

using Sums = std::array<int32_t, 4>;
using kit::Rgba;

class Frame {
 public:
  Frame();   // a device and context of the Vulkan layer
  ~Frame();  // releases the library's objects and the frame's

  // Creates textures for the image and runs Lumisk_Initialize and Lumisk_Resize.
  void Load(const reference::Image& image, const reference::Settings& settings);
  ORBIQ::LUMISK_RETURN_CODE Render(kit::Footprint footprint);

  std::vector<Sums> ReadAccumulation();  // the first grid, row-major
  std::vector<Rgba> ReadOutput();        // the output texture, row-major

  ID3D11Device* device() const { return device_.device.Get(); }
  ID3D11DeviceContext* context() const { return device_.context.Get(); }
  ORBIQ::LUMISK_DESC desc;

 private:
  kit::VulkanDevice device_;
  kit::FrameTextures textures_;
};

// The grid a buffer holds, or its size in zeros when it could not be read.
std::vector<Sums> ReadSums(ID3D11Device* device, ID3D11DeviceContext* context,
                           ID3D11Buffer* buffer);

// Compares every element but row 0 and column 0, which are never integrated
// and hold no footprint, skipping those the reference marks as ambiguous.
void ExpectGridMatches(const std::vector<Sums>& gpuSums, const reference::Grid& expected);

// A default-usage structured buffer of int4 elements with UAV binding.
void CreateStructuredBuffer(ID3D11Device* device, const std::vector<Sums>& contents,
                            OwnedRef<ID3D11Buffer>& buffer,
                            OwnedRef<ID3D11UnorderedAccessView>& view);

}  // namespace gpu
