// Runs the library's frames on the Vulkan layer for a CPU-side image and reads
// the accumulation grid and the output back.
#pragma once

#include <d3d11.h>

#include <array>
#include <cstdint>
#include <vector>

#include "com_ref.h"
#include "lumisk.h"
#include "reference_dof.h"

namespace gpu {

using Sums = std::array<int32_t, 4>;
using Rgba = std::array<float, 4>;

class Frame {
 public:
  Frame();   // a device and context of the Vulkan layer
  ~Frame();  // releases the library's objects and the frame's

  // Creates textures for the image and runs Lumisk_Initialize and Lumisk_Resize.
  void Load(const reference::Image& image, const reference::Settings& settings);
  ORBIQ::LUMISK_RETURN_CODE Render(reference::Variant variant);

  std::vector<Sums> ReadAccumulation();  // accumulationA, row-major over the buffer
  std::vector<Rgba> ReadOutput();        // the output texture, row-major

  ID3D11Device* device() const { return device_.Get(); }
  ID3D11DeviceContext* context() const { return context_.Get(); }
  ORBIQ::LUMISK_DESC desc;

 private:
  ComRef<ID3D11Device> device_;
  ComRef<ID3D11DeviceContext> context_;
  ComRef<ID3D11Texture2D> color_, coc_, output_;
  ComRef<ID3D11ShaderResourceView> colorView_, cocView_;
  ComRef<ID3D11UnorderedAccessView> outputView_;
};

// Copies a buffer to a staging buffer and maps it for reading.
std::vector<uint8_t> ReadBuffer(ID3D11Device* device, ID3D11DeviceContext* context,
                                ID3D11Buffer* buffer);

// Compares every element but row 0 and column 0, which are never integrated
// and hold no footprint, skipping those the reference marks as ambiguous.
void ExpectGridMatches(const std::vector<Sums>& gpuSums, const reference::Grid& expected);

// A default-usage structured buffer of int4 elements with UAV binding.
void CreateStructuredBuffer(ID3D11Device* device, const std::vector<Sums>& contents,
                            ComRef<ID3D11Buffer>& buffer, ComRef<ID3D11UnorderedAccessView>& view);

}  // namespace gpu
