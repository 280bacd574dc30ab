#include "gpu_frame.h"

#include <gtest/gtest.h>

#include <cstring>

#include "d3d11_vulkan.h"
#include "lumisk_state.h"
#include "texture_desc.h"

namespace gpu {
namespace {

void CreateTexture(ID3D11Device* device, uint32_t width, uint32_t height, DXGI_FORMAT format,
                   UINT bind, const void* data, UINT pitch, ComRef<ID3D11Texture2D>& texture) {
  const D3D11_TEXTURE2D_DESC desc = TextureDesc(width, height, format, bind);
  const D3D11_SUBRESOURCE_DATA initial = {data, pitch, 0};
  ASSERT_EQ(device->CreateTexture2D(&desc, data ? &initial : nullptr, texture.Put()), S_OK);
}

}  // namespace

Frame::Frame() {
  EXPECT_EQ(CreateVulkanD3D11Device(device_.Put(), context_.Put()), S_OK);
  desc.device = device_.Get();
  desc.deviceContext = context_.Get();
}

Frame::~Frame() {
  ORBIQ::Lumisk_Release(desc);
}

void Frame::Load(const reference::Image& image, const reference::Settings& settings) {
  const uint32_t w = image.width, h = image.height;
  CreateTexture(device(), w, h, DXGI_FORMAT_R32G32B32A32_FLOAT, D3D11_BIND_SHADER_RESOURCE,
                image.color.data(), w * 16, color_);
  CreateTexture(device(), w, h, DXGI_FORMAT_R32_FLOAT, D3D11_BIND_SHADER_RESOURCE, image.coc.data(),
                w * 4, coc_);
  CreateTexture(device(), w, h, DXGI_FORMAT_R32G32B32A32_FLOAT, D3D11_BIND_UNORDERED_ACCESS,
                nullptr, 0, output_);
  ASSERT_EQ(device()->CreateShaderResourceView(color_.Get(), nullptr, colorView_.Put()), S_OK);
  ASSERT_EQ(device()->CreateShaderResourceView(coc_.Get(), nullptr, cocView_.Put()), S_OK);
  ASSERT_EQ(device()->CreateUnorderedAccessView(output_.Get(), nullptr, outputView_.Put()), S_OK);

  desc.sourceWidth = w;
  desc.sourceHeight = h;
  desc.maxRadius = settings.maxRadius;
  desc.scaleExponent = settings.scaleExponent;
  desc.colorView = colorView_.Get();
  desc.cocView = cocView_.Get();
  desc.resultView = outputView_.Get();
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
}

ORBIQ::LUMISK_RETURN_CODE Frame::Render(reference::Variant variant) {
  switch (variant) {
    case reference::Variant::kTent: return ORBIQ::Lumisk_Render(desc);
    case reference::Variant::kBox: return ORBIQ::Lumisk_RenderBox(desc);
    case reference::Variant::kBlock: return ORBIQ::Lumisk_RenderQuarterRes(desc);
  }
  return ORBIQ::LUMISK_RETURN_CODE_FAIL;
}

std::vector<Sums> Frame::ReadAccumulation() {
  const auto bytes = ReadBuffer(device(), context(), desc.state->accumulationA);
  std::vector<Sums> sums(bytes.size() / sizeof(Sums));
  std::memcpy(sums.data(), bytes.data(), sums.size() * sizeof(Sums));
  return sums;
}

std::vector<Rgba> Frame::ReadOutput() {
  D3D11_TEXTURE2D_DESC textureDesc;
  output_->GetDesc(&textureDesc);
  textureDesc.Usage = D3D11_USAGE_STAGING;
  textureDesc.BindFlags = 0;
  textureDesc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
  ComRef<ID3D11Texture2D> staging;
  EXPECT_EQ(device()->CreateTexture2D(&textureDesc, nullptr, staging.Put()), S_OK);
  std::vector<Rgba> pixels(size_t{textureDesc.Width} * textureDesc.Height);
  if (!staging.Get()) return pixels;
  context()->CopyResource(staging.Get(), output_.Get());
  D3D11_MAPPED_SUBRESOURCE mapped = {};
  EXPECT_EQ(context()->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped), S_OK);
  if (!mapped.pData) return pixels;
  for (uint32_t y = 0; y < textureDesc.Height; ++y)
    std::memcpy(&pixels[size_t{y} * textureDesc.Width],
                static_cast<const uint8_t*>(mapped.pData) + size_t{y} * mapped.RowPitch,
                textureDesc.Width * sizeof(Rgba));
  context()->Unmap(staging.Get(), 0);
  return pixels;
}

std::vector<uint8_t> ReadBuffer(ID3D11Device* device, ID3D11DeviceContext* context,
                                ID3D11Buffer* buffer) {
  D3D11_BUFFER_DESC desc;
  buffer->GetDesc(&desc);
  desc.Usage = D3D11_USAGE_STAGING;
  desc.BindFlags = 0;
  desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
  desc.MiscFlags = 0;
  desc.StructureByteStride = 0;
  ComRef<ID3D11Buffer> staging;
  EXPECT_EQ(device->CreateBuffer(&desc, nullptr, staging.Put()), S_OK);
  std::vector<uint8_t> bytes(desc.ByteWidth);
  if (!staging.Get()) return bytes;
  context->CopyResource(staging.Get(), buffer);
  D3D11_MAPPED_SUBRESOURCE mapped = {};
  EXPECT_EQ(context->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped), S_OK);
  if (!mapped.pData) return bytes;
  std::memcpy(bytes.data(), mapped.pData, bytes.size());
  context->Unmap(staging.Get(), 0);
  return bytes;
}

void ExpectGridMatches(const std::vector<Sums>& gpuSums, const reference::Grid& expected) {
  ASSERT_EQ(gpuSums.size(), expected.sums.size());
  int mismatches = 0;
  for (uint32_t j = 1; j < expected.height; ++j)
    for (uint32_t i = 1; i < expected.width; ++i) {
      const size_t index = size_t{j} * expected.width + i;
      if (expected.ambiguous[index] || gpuSums[index] == expected.sums[index]) continue;
      if (++mismatches > 5) continue;
      const Sums& g = gpuSums[index];
      const Sums& r = expected.sums[index];
      ADD_FAILURE() << "element (" << i << ", " << j << "): gpu " << g[0] << ' ' << g[1] << ' '
                    << g[2] << ' ' << g[3] << ", reference " << r[0] << ' ' << r[1] << ' ' << r[2]
                    << ' ' << r[3];
    }
  EXPECT_EQ(mismatches, 0);
}

void CreateStructuredBuffer(ID3D11Device* device, const std::vector<Sums>& contents,
                            ComRef<ID3D11Buffer>& buffer, ComRef<ID3D11UnorderedAccessView>& view) {
  D3D11_BUFFER_DESC desc = {};
  desc.ByteWidth = static_cast<UINT>(contents.size() * sizeof(Sums));
  desc.Usage = D3D11_USAGE_DEFAULT;
  desc.BindFlags = D3D11_BIND_UNORDERED_ACCESS | D3D11_BIND_SHADER_RESOURCE;
  desc.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
  desc.StructureByteStride = sizeof(Sums);
  const D3D11_SUBRESOURCE_DATA initial = {contents.data(), 0, 0};
  ASSERT_EQ(device->CreateBuffer(&desc, &initial, buffer.Put()), S_OK);
  ASSERT_EQ(device->CreateUnorderedAccessView(buffer.Get(), nullptr, view.Put()), S_OK);
}

}  // namespace gpu
