// The fixture every test of the Vulkan layer runs in, and the object helpers
// the tests share.
#pragma once

#include <d3d11.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "owned_ref.h"

using Int4 = std::array<int32_t, 4>;
using Float4 = std::array<float, 4>;

inline constexpr UINT kBufferBindings = D3D11_BIND_UNORDERED_ACCESS | D3D11_BIND_SHADER_RESOURCE;

// A fresh device and immediate context for each test. When the test ends both
// are released, and the test fails if any object of the layer is still alive
// or if the validation layer reported anything while it ran.
class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  ID3D11Device* device() const { return device_.Get(); }
  ID3D11DeviceContext* context() const { return context_.Get(); }

  // The helpers record a failure when a creation fails; tests check
  // HasFailure() before they rely on the objects.
  // Elements of 16 bytes; `data`, when given, holds all of them.
  OwnedRef<ID3D11Buffer> StructuredBuffer(UINT elements, UINT bindFlags = kBufferBindings,
                                          const void* data = nullptr);
  OwnedRef<ID3D11UnorderedAccessView> BufferUav(ID3D11Buffer* buffer, UINT first, UINT count);
  OwnedRef<ID3D11ShaderResourceView> BufferSrv(ID3D11Buffer* buffer, UINT first, UINT count);
  // Views of the whole texture in its own format; a null texture fails.
  OwnedRef<ID3D11UnorderedAccessView> TextureUav(ID3D11Texture2D* texture);
  OwnedRef<ID3D11ShaderResourceView> TextureSrv(ID3D11Texture2D* texture);
  OwnedRef<ID3D11Texture2D> Texture(UINT width, UINT height, DXGI_FORMAT format, UINT bindFlags,
                                    const void* data = nullptr, UINT pitch = 0);
  // A texture with initial data: `channels` holds ChannelCount(format) floats
  // per texel, row by row, each exact in the format.
  OwnedRef<ID3D11Texture2D> TextureOfTexels(UINT width, UINT height, DXGI_FORMAT format,
                                            UINT bindFlags, const std::vector<float>& channels);
  OwnedRef<ID3D11Buffer> ConstantBuffer(UINT bytes);
  OwnedRef<ID3D11SamplerState> ClampSampler();
  OwnedRef<ID3D11ComputeShader> Shader(const void* code, size_t bytes);
  template <size_t N>
  OwnedRef<ID3D11ComputeShader> Shader(const uint32_t (&words)[N]) {
    return Shader(words, sizeof words);
  }

  // Map(WRITE_DISCARD), copy, Unmap.
  void Upload(ID3D11Buffer* constants, const void* data, size_t bytes);

  // Copies to a staging resource and maps it for reading, without a Flush:
  // the Map itself must wait for the work recorded before it.
  std::vector<uint8_t> ReadBufferBytes(ID3D11Buffer* buffer);
  template <typename T>
  std::vector<T> ReadBuffer(ID3D11Buffer* buffer) {
    const std::vector<uint8_t> bytes = ReadBufferBytes(buffer);
    std::vector<T> elements(bytes.size() / sizeof(T));
    if (!elements.empty()) std::memcpy(elements.data(), bytes.data(), elements.size() * sizeof(T));
    return elements;
  }
  // The texture's rows, tightly packed; checks the mapped row pitch.
  std::vector<uint8_t> ReadTextureBytes(ID3D11Texture2D* texture);

  // Sets every compute slot the tests use to null: bound objects are kept
  // alive by the context, as in D3D11, until they are unbound.
  void UnbindAll();

  // Binds one UAV at u0, runs the shader and unbinds the UAV again.
  void RunWithUav(ID3D11ComputeShader* shader, ID3D11UnorderedAccessView* uav, UINT groupsX,
                  UINT groupsY = 1);

 private:
  OwnedRef<ID3D11Device> device_;
  OwnedRef<ID3D11DeviceContext> context_;
  uint64_t liveAtStart_ = 0;
  uint64_t messagesAtStart_ = 0;
};
