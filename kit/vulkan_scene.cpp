/*
 * Keeps a frame's GPU textures out of the CPU's direct reach: they are created with default usage
 * and filled at creation, and later reads and writes pass through a staging copy. A write maps the
 * staging resource, fills it, unmaps it and then queues the copy to the target; a read queues the
 * copy first and then maps. FrameTextures owns the images and views and lends them to the effect's
 * descriptor through Describe, so it has to outlive their use there.
 */
#include "vulkan_scene.h"

#include <cstring>

#include "d3d11_vulkan.h"
#include "texture_desc.h"

namespace kit {
namespace {

// Any result other than S_OK counts as a failure here, including success codes such as S_FALSE,
// which matches Status::ok. The step text is kept as a bare pointer, so pass a string literal.
Status Failed(HRESULT result, const char* step) {
  return result == S_OK ? Status{} : Status{result, step};
}

HRESULT CreateTexture(ID3D11Device* device, uint32_t width, uint32_t height, DXGI_FORMAT format,
                      UINT bind, const void* data, UINT pitch, OwnedRef<ID3D11Texture2D>& texture) {
  const D3D11_TEXTURE2D_DESC desc = TextureDesc(width, height, format, bind);
  // The pitch is the byte distance between row starts in data. The slice pitch is 0 because it has
  // meaning for 3D textures alone.
  const D3D11_SUBRESOURCE_DATA initial = {data, pitch, 0};
  return device->CreateTexture2D(&desc, data ? &initial : nullptr, texture.Put());
}

// A staging texture of like's size and format that the CPU reads or writes.
Status CreateStagingLike(ID3D11Device* device, ID3D11Texture2D* like, UINT cpuAccess,
                         const char* step, OwnedRef<ID3D11Texture2D>& staging) {
  D3D11_TEXTURE2D_DESC desc;
  like->GetDesc(&desc);
  desc.Usage = D3D11_USAGE_STAGING;
  // Direct3D refuses a staging resource that has bind flags, so the ones copied from like must go.
  desc.BindFlags = 0;
  desc.CPUAccessFlags = cpuAccess;
  return Failed(device->CreateTexture2D(&desc, nullptr, staging.Put()), step);
}

// A staging buffer of like's size that the CPU reads or writes.
HRESULT CreateStagingBufferLike(ID3D11Device* device, ID3D11Buffer* like, UINT cpuAccess,
                                OwnedRef<ID3D11Buffer>& staging) {
  D3D11_BUFFER_DESC desc;
  like->GetDesc(&desc);
  desc.Usage = D3D11_USAGE_STAGING;
  desc.BindFlags = 0;
  desc.CPUAccessFlags = cpuAccess;
  // The structured and raw-view flags describe how shaders see a buffer, which a staging copy has
  // no use for; the stride goes with them. ByteWidth stays, since CopyResource needs equal sizes.
  desc.MiscFlags = 0;
  desc.StructureByteStride = 0;
  return device->CreateBuffer(&desc, nullptr, staging.Put());
}

}  // namespace

Status CreateVulkanDevice(VulkanDevice& created) {
  const HRESULT result = CreateVulkanD3D11Device(created.device.Put(), created.context.Put());
  if (result != S_OK) {
    // One of the two may have been filled before the failure, so both are dropped to give the
    // caller all or nothing.
    created.device.Reset();
    created.context.Reset();
  }
  return Failed(result, "creating a device with the features the layer needs");
}

Status FrameTextures::Create(ID3D11Device* device, uint32_t width, uint32_t height,
                             const Rgba* colour, const float* coc, uint32_t outputWidth,
                             uint32_t outputHeight, const Rgba* fill) {
  // Earlier images go first, so even a call refused for its sizes leaves the object empty.
  Release();
  // Widening to size_t before multiplying avoids a 32-bit wrap: 70000 x 70000 is 4,900,000,000
  // texels, which would wrap to 605,032,704.
  const std::vector<Rgba> initialOutput(size_t{outputWidth} * outputHeight, fill ? *fill : Rgba{});
  // The lambda lets each step return its own Status while the cleanup stays in one place below.
  const Status status = [&] {
    // Both dimensions must cover the image: for 1920x1080, an output of 1920x1088 passes and one
    // of 1920x1072 is refused.
    if (outputWidth < width || outputHeight < height)
      return Status{E_INVALIDARG, "sizing the output"};
    // A colour texel is 16 bytes, so rows 1920 texels wide are 30720 bytes apart, without padding.
    HRESULT r = CreateTexture(device, width, height, DXGI_FORMAT_R32G32B32A32_FLOAT,
                              D3D11_BIND_SHADER_RESOURCE, colour, width * sizeof(Rgba), colour_);
    if (r != S_OK) return Status{r, "creating the colour texture"};
    // A null view description selects the whole resource in its own format.
    r = device->CreateShaderResourceView(colour_.Get(), nullptr, colourView_.Put());
    if (r != S_OK) return Status{r, "creating the colour view"};
    r = CreateTexture(device, width, height, DXGI_FORMAT_R32_FLOAT, D3D11_BIND_SHADER_RESOURCE, coc,
                      width * sizeof(float), coc_);
    if (r != S_OK) return Status{r, "creating the circle-of-confusion texture"};
    r = device->CreateShaderResourceView(coc_.Get(), nullptr, cocView_.Put());
    if (r != S_OK) return Status{r, "creating the circle-of-confusion view"};
    r = CreateTexture(device, outputWidth, outputHeight, DXGI_FORMAT_R32G32B32A32_FLOAT,
                      D3D11_BIND_UNORDERED_ACCESS, initialOutput.data(), outputWidth * sizeof(Rgba),
                      output_);
    if (r != S_OK) return Status{r, "creating the output texture"};
    r = device->CreateUnorderedAccessView(output_.Get(), nullptr, outputView_.Put());
    if (r != S_OK) return Status{r, "creating the output view"};
    return Status{};
  }();
  if (!status.ok()) {
    Release();
    return status;
  }
  // Set last, so a non-zero size implies that all three views exist.
  width_ = width;
  height_ = height;
  return status;
}

void FrameTextures::Release() {
  // Views go before the textures they look at, the reverse of creation.
  outputView_.Reset();
  cocView_.Reset();
  colourView_.Reset();
  output_.Reset();
  coc_.Reset();
  colour_.Reset();
  width_ = height_ = 0;
}

// The size is the image's, not that of the output, which may be larger. The pointers come from
// Get, which adds no reference.
void FrameTextures::Describe(ORBIQ::LUMISK_DESC& desc) const {
  desc.sourceWidth = width_;
  desc.sourceHeight = height_;
  desc.colorView = colourView_.Get();
  desc.cocView = cocView_.Get();
  desc.resultView = outputView_.Get();
}

Status CreateStagingTexture(ID3D11Device* device, ID3D11Texture2D* like,
                            OwnedRef<ID3D11Texture2D>& staging) {
  return CreateStagingLike(device, like, D3D11_CPU_ACCESS_READ, "creating the read-back texture",
                           staging);
}

Status CreateUploadTexture(ID3D11Device* device, ID3D11Texture2D* like,
                           OwnedRef<ID3D11Texture2D>& staging) {
  return CreateStagingLike(device, like, D3D11_CPU_ACCESS_WRITE, "creating the upload texture",
                           staging);
}

Status WriteTexture(ID3D11DeviceContext* context, ID3D11Texture2D* texture,
                    ID3D11Texture2D* staging, const void* rows, size_t rowBytes, size_t rowPitch) {
  // The row count comes from staging, so rows must hold that many rows, and rowBytes must not
  // exceed either pitch.
  D3D11_TEXTURE2D_DESC desc;
  staging->GetDesc(&desc);
  D3D11_MAPPED_SUBRESOURCE mapped = {};
  const HRESULT result = context->Map(staging, 0, D3D11_MAP_WRITE, 0, &mapped);
  if (result != S_OK) return Status{result, "mapping the upload texture"};
  // Success without a pointer becomes E_FAIL, because passing S_OK on would read as ok.
  if (!mapped.pData) return Status{E_FAIL, "mapping the upload texture"};
  // The driver may pad mapped rows, hence one copy per row. With 48-byte rows and a RowPitch of
  // 64, row 2 starts at byte 128 of the mapping but at byte 96 of tightly packed input.
  for (uint32_t y = 0; y < desc.Height; ++y)
    std::memcpy(static_cast<uint8_t*>(mapped.pData) + size_t{y} * mapped.RowPitch,
                static_cast<const uint8_t*>(rows) + size_t{y} * rowPitch, rowBytes);
  // Unmapping must come before the copy, as the GPU may not use a resource while it is mapped.
  context->Unmap(staging, 0);
  context->CopyResource(texture, staging);
  return Status{};
}

std::vector<Rgba> ReadTexture(ID3D11DeviceContext* context, ID3D11Texture2D* texture,
                              ID3D11Texture2D* staging) {
  D3D11_TEXTURE2D_DESC desc;
  texture->GetDesc(&desc);
  context->CopyResource(staging, texture);
  D3D11_MAPPED_SUBRESOURCE mapped = {};
  // With no map flags the call waits for the copy queued above, so the texels read are the
  // finished ones.
  if (context->Map(staging, 0, D3D11_MAP_READ, 0, &mapped) != S_OK || !mapped.pData) return {};
  std::vector<Rgba> texels(size_t{desc.Width} * desc.Height);
  for (uint32_t y = 0; y < desc.Height; ++y)
    std::memcpy(&texels[size_t{y} * desc.Width],
                static_cast<const uint8_t*>(mapped.pData) + size_t{y} * mapped.RowPitch,
                desc.Width * sizeof(Rgba));
  context->Unmap(staging, 0);
  return texels;
}

std::vector<Rgba> ReadTexture(ID3D11Device* device, ID3D11DeviceContext* context,
                              ID3D11Texture2D* texture) {
  OwnedRef<ID3D11Texture2D> staging;
  if (!CreateStagingTexture(device, texture, staging).ok()) return {};
  return ReadTexture(context, texture, staging.Get());
}

Status WriteBuffer(ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Buffer* buffer,
                   const void* bytes) {
  D3D11_BUFFER_DESC desc;
  buffer->GetDesc(&desc);
  OwnedRef<ID3D11Buffer> staging;
  if (HRESULT result = CreateStagingBufferLike(device, buffer, D3D11_CPU_ACCESS_WRITE, staging);
      result != S_OK)
    return {result, "creating a staging buffer to write through"};
  D3D11_MAPPED_SUBRESOURCE mapped = {};
  if (HRESULT result = context->Map(staging.Get(), 0, D3D11_MAP_WRITE, 0, &mapped);
      result != S_OK || !mapped.pData)
    return {result != S_OK ? result : E_FAIL, "mapping the staging buffer"};
  // The length is the buffer's own ByteWidth, so bytes must point to at least that much.
  std::memcpy(mapped.pData, bytes, desc.ByteWidth);
  context->Unmap(staging.Get(), 0);
  context->CopyResource(buffer, staging.Get());
  return {};
}

std::vector<uint8_t> ReadBuffer(ID3D11Device* device, ID3D11DeviceContext* context,
                                ID3D11Buffer* buffer) {
  D3D11_BUFFER_DESC desc;
  buffer->GetDesc(&desc);
  OwnedRef<ID3D11Buffer> staging;
  if (CreateStagingBufferLike(device, buffer, D3D11_CPU_ACCESS_READ, staging) != S_OK) return {};
  context->CopyResource(staging.Get(), buffer);
  D3D11_MAPPED_SUBRESOURCE mapped = {};
  if (context->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped) != S_OK || !mapped.pData)
    return {};
  std::vector<uint8_t> bytes(desc.ByteWidth);
  std::memcpy(bytes.data(), mapped.pData, bytes.size());
  context->Unmap(staging.Get(), 0);
  return bytes;
}

}  // namespace kit
