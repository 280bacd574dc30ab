// CopyResource into staging resources and Map(READ) give back exactly what
// the source holds, whatever row pitch the staging texture has, and a Map
// waits for the work recorded before it.
#include "kernel_code.h"
#include "layer_test.h"
#include "pattern.h"
#include "texel_formats.h"

namespace {

struct CopyFormat {
  const char* name;
  DXGI_FORMAT format;
};

void PrintTo(const CopyFormat& c, std::ostream* out) {
  *out << c.name;
}

class TextureCopy : public LayerTest, public ::testing::WithParamInterface<CopyFormat> {};

// An odd width, so tight rows of every format are not a multiple of any
// alignment a device could want for its staging rows.
constexpr UINT kWidth = 5, kHeight = 3;

TEST_P(TextureCopy, InitialDataComesBackRowByRow) {
  const DXGI_FORMAT format = GetParam().format;
  const UINT channels = ChannelCount(format);
  std::vector<float> values;
  for (UINT i = 0; i < kWidth * kHeight * channels; ++i)
    values.push_back(0.25f * static_cast<float>(i) - 3.5f);  // exact in half precision
  // Initial data with padding after each row, which must not be copied.
  const UINT tightPitch = kWidth * BytesPerTexel(format);
  const auto initial = EncodeTexels(format, kWidth, kHeight, values, tightPitch + 12);
  auto texture =
      Texture(kWidth, kHeight, format, D3D11_BIND_SHADER_RESOURCE, initial.data(), tightPitch + 12);
  ASSERT_FALSE(HasFailure());

  const auto bytes = ReadTextureBytes(texture.Get());
  EXPECT_EQ(bytes, EncodeTexels(format, kWidth, kHeight, values, tightPitch));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, TextureCopy,
    ::testing::Values(CopyFormat{"R32G32B32A32", DXGI_FORMAT_R32G32B32A32_FLOAT},
                      CopyFormat{"R16G16B16A16", DXGI_FORMAT_R16G16B16A16_FLOAT},
                      CopyFormat{"R32", DXGI_FORMAT_R32_FLOAT},
                      CopyFormat{"R16", DXGI_FORMAT_R16_FLOAT}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

class Copy : public LayerTest {};

// What PatternCS writes into element i.
Int4 PatternElement(int32_t i, int32_t seed) {
  return {i, i * 7919 + seed, ~i, seed};
}

TEST_F(Copy, StagingBufferShowsEachNewDispatchWithoutFlush) {
  constexpr UINT kElements = 192;
  auto buffer = StructuredBuffer(kElements);
  auto view = BufferUav(buffer.Get(), 0, kElements);
  auto seed = ConstantBuffer(16);
  auto shader = Shader(PatternCS);
  D3D11_BUFFER_DESC stagingDesc = {};
  stagingDesc.ByteWidth = kElements * sizeof(Int4);
  stagingDesc.Usage = D3D11_USAGE_STAGING;
  stagingDesc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
  OwnedRef<ID3D11Buffer> staging;
  EXPECT_EQ(device()->CreateBuffer(&stagingDesc, nullptr, staging.Put()), S_OK);
  ASSERT_FALSE(HasFailure());

  ID3D11Buffer* const buffers[] = {seed.Get()};
  context()->CSSetConstantBuffers(0, 1, buffers);
  // The same staging buffer twice: the second Map must wait for the second
  // dispatch and copy, not return what the first copy left.
  for (int32_t round : {17, -4242}) {
    SCOPED_TRACE(::testing::Message() << "seed " << round);
    const Int4 seedValue = {round, 0, 0, 0};
    Upload(seed.Get(), &seedValue, sizeof seedValue);
    RunWithUav(shader.Get(), view.Get(), kElements / 64);
    context()->CopyResource(staging.Get(), buffer.Get());

    D3D11_MAPPED_SUBRESOURCE mapped = {};
    ASSERT_EQ(context()->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped), S_OK);
    ASSERT_NE(mapped.pData, nullptr);
    std::vector<Int4> elements(kElements);
    std::memcpy(elements.data(), mapped.pData, kElements * sizeof(Int4));
    context()->Unmap(staging.Get(), 0);
    for (int32_t i = 0; i < static_cast<int32_t>(kElements); ++i)
      ASSERT_EQ(elements[i], PatternElement(i, round)) << "element " << i;
  }
}

// RWTexture2D<float4> writes into textures of either four-channel format.
class KernelWrittenTexture : public LayerTest, public ::testing::WithParamInterface<CopyFormat> {};

TEST_P(KernelWrittenTexture, ComesBackThroughStaging) {
  // Neither side a multiple of the 8 x 8 group: the threads past the edge
  // write outside the texture and must change nothing.
  constexpr UINT kTextureWidth = 13, kTextureHeight = 5;
  const DXGI_FORMAT format = GetParam().format;
  auto texture = Texture(kTextureWidth, kTextureHeight, format, D3D11_BIND_UNORDERED_ACCESS);
  auto view = TextureUav(texture.Get());
  auto fill = ConstantBuffer(16);
  auto shader = Shader(FillTextureCS);
  ASSERT_FALSE(HasFailure());
  const Float4 fillValue = {0.5f, 0, 0, 0};
  Upload(fill.Get(), &fillValue, sizeof fillValue);

  ID3D11Buffer* const buffers[] = {fill.Get()};
  context()->CSSetConstantBuffers(0, 1, buffers);
  RunWithUav(shader.Get(), view.Get(), 2, 1);

  // What FillTextureCS writes, exact in either format.
  std::vector<float> expected;
  for (UINT y = 0; y < kTextureHeight; ++y)
    for (UINT x = 0; x < kTextureWidth; ++x)
      expected.insert(expected.end(), {float(x) + 0.5f, float(y), 1.0f, 2.0f});
  const UINT pitch = kTextureWidth * BytesPerTexel(format);
  EXPECT_EQ(ReadTextureBytes(texture.Get()),
            EncodeTexels(format, kTextureWidth, kTextureHeight, expected, pitch));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, KernelWrittenTexture,
    ::testing::Values(CopyFormat{"R32G32B32A32", DXGI_FORMAT_R32G32B32A32_FLOAT},
                      CopyFormat{"R16G16B16A16", DXGI_FORMAT_R16G16B16A16_FLOAT}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

}  // namespace
