// A frame's images on a device of the Direct3D 11 layer on Vulkan: the device
// and its immediate context, textures and views for the colour, the circle of
// confusion and the output, and read-back of textures and buffers. Failures
// come back as a Status that names the step, for each caller to report its way.
#pragma once

#include <d3d11.h>

#include <array>
#include <cstdint>
#include <vector>

#include "lumisk.h"
#include "owned_ref.h"

namespace kit {

using Rgba = std::array<float, 4>;

struct Status {
  HRESULT result = S_OK;
  const char* step = nullptr;  // what failed, such as "creating the colour texture"
  bool ok() const { return result == S_OK; }
};

struct VulkanDevice {
  OwnedRef<ID3D11Device> device;
  OwnedRef<ID3D11DeviceContext> context;
};

// A device and its immediate context; both null when the layer finds no
// Vulkan device with the features it needs.
Status CreateVulkanDevice(VulkanDevice& created);

// The textures and views one frame reads and writes.
class FrameTextures {
 public:
  // A colour texture of four floats and a circle-of-confusion texture of one
  // float holding the width x height image, rows top first, and an output
  // texture of four floats and outputWidth x outputHeight, at least the
  // image's size, with every texel `fill`, or zeros when fill is null. What
  // was created before a failure is released again.
  Status Create(ID3D11Device* device, uint32_t width, uint32_t height, const Rgba* colour,
                const float* coc, uint32_t outputWidth, uint32_t outputHeight,
                const Rgba* fill = nullptr);
  void Release();

  // Points the descriptor at the image: its size and the three views.
  void Describe(ORBIQ::LUMISK_DESC& desc) const;

  ID3D11Texture2D* colour() const { return colour_.Get(); }
  ID3D11Texture2D* coc() const { return coc_.Get(); }
  ID3D11Texture2D* output() const { return output_.Get(); }
  ID3D11ShaderResourceView* colourView() const { return colourView_.Get(); }
  ID3D11ShaderResourceView* cocView() const { return cocView_.Get(); }
  ID3D11UnorderedAccessView* outputView() const { return outputView_.Get(); }

 private:
  uint32_t width_ = 0, height_ = 0;
  OwnedRef<ID3D11Texture2D> colour_, coc_, output_;
  OwnedRef<ID3D11ShaderResourceView> colourView_, cocView_;
  OwnedRef<ID3D11UnorderedAccessView> outputView_;
};

// A staging texture that a texture of the same description copies into for reading.
Status CreateStagingTexture(ID3D11Device* device, ID3D11Texture2D* like,
                            OwnedRef<ID3D11Texture2D>& staging);

// A staging texture that the CPU writes and a texture of the same description
// copies from: the way new contents reach a texture after its creation.
Status CreateUploadTexture(ID3D11Device* device, ID3D11Texture2D* like,
                           OwnedRef<ID3D11Texture2D>& staging);

// Writes staging's rows, rowBytes each and rowPitch apart in `rows`, top
// first, and copies staging into texture; later commands see the new texels.
Status WriteTexture(ID3D11DeviceContext* context, ID3D11Texture2D* texture,
                    ID3D11Texture2D* staging, const void* rows, size_t rowBytes, size_t rowPitch);

// A texture of four floats per texel, copied into staging and read whole, rows
// top first; empty when the mapping failed.
std::vector<Rgba> ReadTexture(ID3D11DeviceContext* context, ID3D11Texture2D* texture,
                              ID3D11Texture2D* staging);
// The same through a staging texture made for the read; empty on any failure.
std::vector<Rgba> ReadTexture(ID3D11Device* device, ID3D11DeviceContext* context,
                              ID3D11Texture2D* texture);

// Writes bytes, as many as the buffer holds, into a buffer through a staging
// buffer made for the write; later commands see them.
Status WriteBuffer(ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Buffer* buffer,
                   const void* bytes);

// The bytes of a buffer, through a staging buffer made for the read; empty on
// any failure.
std::vector<uint8_t> ReadBuffer(ID3D11Device* device, ID3D11DeviceContext* context,
                                ID3D11Buffer* buffer);

}  // namespace kit
