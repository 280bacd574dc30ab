/*
 * Brackets each test with two counters, live objects and validation messages, and supplies the
 * creation, upload, dispatch and readback steps used in between. Helpers that return an object
 * record a failure and hand back an empty reference when creation fails. Results come back through
 * a staging copy that is mapped and packed into a byte vector. References held by a test or a
 * derived fixture must be gone before TearDown compares the counts.
 */
#include "layer_test.h"

#include "d3d11_vulkan.h"
#include "descs.h"
#include "texel_formats.h"

void LayerTest::SetUp() {
  // Both baselines are read before the device exists, so the counts must match them exactly once
  // TearDown has released it.
  liveAtStart_ = d3d11vk::LiveObjectCount();
  messagesAtStart_ = d3d11vk::ValidationMessageCount();
  ASSERT_EQ(CreateVulkanD3D11Device(device_.Put(), context_.Put()), S_OK);
  ASSERT_TRUE(device_ && context_);
}

void LayerTest::TearDown() {
  d3d11vk::FailNthAllocation(0);
  // Both releases come before the counts are read: the context could still keep bound objects
  // alive, and messages raised during destruction are to be caught as well.
  context_.Reset();
  device_.Reset();
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveAtStart_) << "objects of the layer outlived the test";
  EXPECT_EQ(d3d11vk::ValidationMessageCount(), messagesAtStart_)
      << "the validation layer reported messages";
}

OwnedRef<ID3D11Buffer> LayerTest::StructuredBuffer(UINT elements, UINT bindFlags,
                                                   const void* data) {
  D3D11_BUFFER_DESC desc = StructuredBufferDesc(elements);
  desc.BindFlags = bindFlags;
  const D3D11_SUBRESOURCE_DATA initial = {data, 0, 0};
  OwnedRef<ID3D11Buffer> buffer;
  // Without data the pointer to the initial data must itself be null, not lead to a structure with
  // a null pointer in it. EXPECT is used because a failed ASSERT cannot return from a function
  // with a result.
  EXPECT_EQ(device()->CreateBuffer(&desc, data ? &initial : nullptr, buffer.Put()), S_OK);
  return buffer;
}

OwnedRef<ID3D11UnorderedAccessView> LayerTest::BufferUav(ID3D11Buffer* buffer, UINT first,
                                                         UINT count) {
  const D3D11_UNORDERED_ACCESS_VIEW_DESC desc = BufferUavDesc(first, count);
  OwnedRef<ID3D11UnorderedAccessView> view;
  EXPECT_EQ(device()->CreateUnorderedAccessView(buffer, &desc, view.Put()), S_OK);
  return view;
}

OwnedRef<ID3D11ShaderResourceView> LayerTest::BufferSrv(ID3D11Buffer* buffer, UINT first,
                                                        UINT count) {
  const D3D11_SHADER_RESOURCE_VIEW_DESC desc = BufferSrvDesc(first, count);
  OwnedRef<ID3D11ShaderResourceView> view;
  EXPECT_EQ(device()->CreateShaderResourceView(buffer, &desc, view.Put()), S_OK);
  return view;
}

OwnedRef<ID3D11UnorderedAccessView> LayerTest::TextureUav(ID3D11Texture2D* texture) {
  OwnedRef<ID3D11UnorderedAccessView> view;
  // An empty reference from a failed Texture call arrives here as null; stopping now keeps it from
  // reaching the device.
  if (!texture) {
    ADD_FAILURE() << "no texture to view";
    return view;
  }
  EXPECT_EQ(device()->CreateUnorderedAccessView(texture, nullptr, view.Put()), S_OK);
  return view;
}

OwnedRef<ID3D11ShaderResourceView> LayerTest::TextureSrv(ID3D11Texture2D* texture) {
  OwnedRef<ID3D11ShaderResourceView> view;
  if (!texture) {
    ADD_FAILURE() << "no texture to view";
    return view;
  }
  EXPECT_EQ(device()->CreateShaderResourceView(texture, nullptr, view.Put()), S_OK);
  return view;
}

OwnedRef<ID3D11Texture2D> LayerTest::Texture(UINT width, UINT height, DXGI_FORMAT format,
                                             UINT bindFlags, const void* data, UINT pitch) {
  const D3D11_TEXTURE2D_DESC desc = TextureDesc(width, height, format, bindFlags);
  const D3D11_SUBRESOURCE_DATA initial = {data, pitch, 0};
  OwnedRef<ID3D11Texture2D> texture;
  EXPECT_EQ(device()->CreateTexture2D(&desc, data ? &initial : nullptr, texture.Put()), S_OK);
  return texture;
}

OwnedRef<ID3D11Texture2D> LayerTest::TextureOfTexels(UINT width, UINT height, DXGI_FORMAT format,
                                                     UINT bindFlags,
                                                     const std::vector<float>& channels) {
  // Rows are packed without padding, so 4 texels of 16 bytes give a pitch of 64. The encoded bytes
  // may go when this function returns, as D3D11 copies initial data during creation.
  const UINT pitch = width * BytesPerTexel(format);
  const auto bytes = EncodeTexels(format, width, height, channels, pitch);
  return Texture(width, height, format, bindFlags, bytes.data(), pitch);
}

OwnedRef<ID3D11Buffer> LayerTest::ConstantBuffer(UINT bytes) {
  const D3D11_BUFFER_DESC desc = ConstantBufferDesc(bytes);
  OwnedRef<ID3D11Buffer> buffer;
  EXPECT_EQ(device()->CreateBuffer(&desc, nullptr, buffer.Put()), S_OK);
  return buffer;
}

OwnedRef<ID3D11SamplerState> LayerTest::ClampSampler() {
  const D3D11_SAMPLER_DESC desc = ClampSamplerDesc();
  OwnedRef<ID3D11SamplerState> sampler;
  EXPECT_EQ(device()->CreateSamplerState(&desc, sampler.Put()), S_OK);
  return sampler;
}

OwnedRef<ID3D11ComputeShader> LayerTest::Shader(const void* code, size_t bytes) {
  OwnedRef<ID3D11ComputeShader> shader;
  EXPECT_EQ(device()->CreateComputeShader(code, bytes, nullptr, shader.Put()), S_OK);
  return shader;
}

void LayerTest::Upload(ID3D11Buffer* constants, const void* data, size_t bytes) {
  D3D11_MAPPED_SUBRESOURCE mapped = {};
  // Needs a dynamic buffer with CPU write access and at least `bytes` bytes. Discard drops the old
  // contents, so whatever lies past the copied part is undefined afterwards.
  ASSERT_EQ(context()->Map(constants, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
  ASSERT_NE(mapped.pData, nullptr);
  std::memcpy(mapped.pData, data, bytes);
  context()->Unmap(constants, 0);
}

std::vector<uint8_t> LayerTest::ReadBufferBytes(ID3D11Buffer* buffer) {
  D3D11_BUFFER_DESC desc;
  buffer->GetDesc(&desc);
  // The variable is reused: the source's width goes in and a staging description of the same size
  // comes out, as CopyResource needs equal sizes.
  desc = StagingBufferDesc(desc.ByteWidth);
  OwnedRef<ID3D11Buffer> staging;
  EXPECT_EQ(device()->CreateBuffer(&desc, nullptr, staging.Put()), S_OK);
  if (!staging) return {};
  context()->CopyResource(staging.Get(), buffer);
  D3D11_MAPPED_SUBRESOURCE mapped = {};
  EXPECT_EQ(context()->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped), S_OK);
  if (!mapped.pData) return {};
  const auto* first = static_cast<const uint8_t*>(mapped.pData);
  // Copied out before Unmap, after which the mapped pointer is no longer valid.
  std::vector<uint8_t> bytes(first, first + desc.ByteWidth);
  context()->Unmap(staging.Get(), 0);
  return bytes;
}

std::vector<uint8_t> LayerTest::ReadTextureBytes(ID3D11Texture2D* texture) {
  D3D11_TEXTURE2D_DESC desc;
  texture->GetDesc(&desc);
  desc = StagingTextureDesc(desc.Width, desc.Height, desc.Format);
  OwnedRef<ID3D11Texture2D> staging;
  EXPECT_EQ(device()->CreateTexture2D(&desc, nullptr, staging.Put()), S_OK);
  if (!staging) return {};
  context()->CopyResource(staging.Get(), texture);
  D3D11_MAPPED_SUBRESOURCE mapped = {};
  EXPECT_EQ(context()->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped), S_OK);
  if (!mapped.pData) return {};
  const UINT rowBytes = desc.Width * BytesPerTexel(desc.Format);
  EXPECT_GE(mapped.RowPitch, rowBytes);
  std::vector<uint8_t> bytes(size_t{rowBytes} * desc.Height);
  // Mapped rows may be padded, so they are copied one by one. With 12-byte rows and a RowPitch of
  // 256, row 2 goes from offset 512 to offset 24 and the padding is dropped.
  for (UINT y = 0; y < desc.Height; ++y)
    std::memcpy(&bytes[size_t{y} * rowBytes],
                static_cast<const uint8_t*>(mapped.pData) + size_t{y} * mapped.RowPitch, rowBytes);
  context()->Unmap(staging.Get(), 0);
  return bytes;
}

void LayerTest::RunWithUav(ID3D11ComputeShader* shader, ID3D11UnorderedAccessView* uav,
                           UINT groupsX, UINT groupsY) {
  ID3D11UnorderedAccessView* const bound[] = {uav};
  ID3D11UnorderedAccessView* const unbound[] = {nullptr};
  context()->CSSetShader(shader, nullptr, 0);
  context()->CSSetUnorderedAccessViews(0, 1, bound, nullptr);
  context()->Dispatch(groupsX, groupsY, 1);
  // While bound as a UAV, the resource could not be read through an SRV in a later dispatch, and
  // the context would keep the view alive. The shader itself stays bound after this call.
  context()->CSSetUnorderedAccessViews(0, 1, unbound, nullptr);
}

void LayerTest::UnbindAll() {
  // Empty braces make each entry null. The array sizes and the counts passed below must agree, and
  // both have to grow if a test binds a higher slot.
  ID3D11ShaderResourceView* const srvs[2] = {};
  ID3D11UnorderedAccessView* const uavs[3] = {};
  ID3D11Buffer* const buffers[1] = {};
  ID3D11SamplerState* const samplers[1] = {};
  context()->CSSetShader(nullptr, nullptr, 0);
  context()->CSSetShaderResources(0, 2, srvs);
  context()->CSSetUnorderedAccessViews(0, 3, uavs, nullptr);
  context()->CSSetConstantBuffers(0, 1, buffers);
  context()->CSSetSamplers(0, 1, samplers);
}
