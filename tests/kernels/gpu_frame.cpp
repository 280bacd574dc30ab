#include "gpu_frame.h"

#include <gtest/gtest.h>

#include <cstring>

#include "lumisk_state.h"

namespace gpu {

Frame::Frame() {
  EXPECT_TRUE(kit::CreateVulkanDevice(device_).ok());
  desc.device = device();
  desc.deviceContext = context();
}

Frame::~Frame() {
  ORBIQ::Lumisk_Release(desc);
}

void Frame::Load(const reference::Image& image, const reference::Settings& settings) {
  const kit::Status status =
      textures_.Create(device(), image.width, image.height, image.color.data(), image.coc.data(),
                       image.width, image.height);
  ASSERT_TRUE(status.ok()) << status.step;
  textures_.Describe(desc);
  desc.maxRadius = settings.maxRadius;
  desc.scaleExponent = settings.scaleExponent;
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
}

ORBIQ::LUMISK_RETURN_CODE Frame::Render(kit::Footprint footprint) {
  return kit::Render(footprint, desc);
}

std::vector<Sums> Frame::ReadAccumulation() {
  return ReadSums(device(), context(), desc.state->grids[ORBIQ::kGridA]);
}

std::vector<Rgba> Frame::ReadOutput() {
  std::vector<Rgba> pixels = kit::ReadTexture(device(), context(), textures_.output());
  EXPECT_FALSE(pixels.empty()) << "the output could not be read back";
  return pixels;
}

std::vector<Sums> ReadSums(ID3D11Device* device, ID3D11DeviceContext* context,
                           ID3D11Buffer* buffer) {
  D3D11_BUFFER_DESC desc;
  buffer->GetDesc(&desc);
  std::vector<Sums> sums(desc.ByteWidth / sizeof(Sums));
  const std::vector<uint8_t> bytes = kit::ReadBuffer(device, context, buffer);
  EXPECT_EQ(bytes.size(), desc.ByteWidth) << "the buffer could not be read back";
  if (bytes.size() == desc.ByteWidth) std::memcpy(sums.data(), bytes.data(), bytes.size());
  return sums;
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
                            OwnedRef<ID3D11Buffer>& buffer,
                            OwnedRef<ID3D11UnorderedAccessView>& view) {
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
