// Texel loads by integer coordinate return the texel at that coordinate, for
// the four-channel and one-channel formats the layer supports.
#include "kernel_code.h"
#include "layer_test.h"

namespace {

constexpr UINT kSize = 3;

// Distinct in every texel and channel, and exact in half precision.
float ColorValue(UINT x, UINT y, UINT channel) {
  return 0.5f + float(x + 4 * y + 16 * channel);
}
float SingleValue(UINT x, UINT y) {
  return -0.25f * float(1 + x + 4 * y);
}

struct LoadFormats {
  const char* name;
  DXGI_FORMAT color;
  DXGI_FORMAT single;
};

void PrintTo(const LoadFormats& c, std::ostream* out) {
  *out << c.name;
}

class TexelLoad : public LayerTest, public ::testing::WithParamInterface<LoadFormats> {};

TEST_P(TexelLoad, ReturnsTheTexelAtTheCoordinate) {
  std::vector<float> colorChannels, singleChannel;
  for (UINT y = 0; y < kSize; ++y)
    for (UINT x = 0; x < kSize; ++x) {
      for (UINT c = 0; c < 4; ++c) colorChannels.push_back(ColorValue(x, y, c));
      singleChannel.push_back(SingleValue(x, y));
    }
  auto color =
      TextureOfTexels(kSize, kSize, GetParam().color, D3D11_BIND_SHADER_RESOURCE, colorChannels);
  auto single =
      TextureOfTexels(kSize, kSize, GetParam().single, D3D11_BIND_SHADER_RESOURCE, singleChannel);
  auto colorView = TextureSrv(color.Get());
  auto singleView = TextureSrv(single.Get());
  auto loaded = StructuredBuffer(kSize * kSize * 2);
  auto loadedView = BufferUav(loaded.Get(), 0, kSize * kSize * 2);
  auto shader = Shader(LoadCS);
  ASSERT_FALSE(HasFailure());

  ID3D11ShaderResourceView* const views[] = {colorView.Get(), singleView.Get()};
  context()->CSSetShaderResources(0, 2, views);
  RunWithUav(shader.Get(), loadedView.Get(), 1);

  const auto texels = ReadBuffer<Float4>(loaded.Get());
  ASSERT_EQ(texels.size(), kSize * kSize * 2);
  for (UINT y = 0; y < kSize; ++y)
    for (UINT x = 0; x < kSize; ++x) {
      const UINT i = y * kSize + x;
      EXPECT_EQ(texels[i * 2], (Float4{ColorValue(x, y, 0), ColorValue(x, y, 1),
                                       ColorValue(x, y, 2), ColorValue(x, y, 3)}))
          << "four-channel texel (" << x << ", " << y << ")";
      EXPECT_EQ(texels[i * 2 + 1].at(0), SingleValue(x, y))
          << "one-channel texel (" << x << ", " << y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TexelLoad,
                         ::testing::Values(LoadFormats{"Float32", DXGI_FORMAT_R32G32B32A32_FLOAT,
                                                       DXGI_FORMAT_R32_FLOAT},
                                           LoadFormats{"Float16", DXGI_FORMAT_R16G16B16A16_FLOAT,
                                                       DXGI_FORMAT_R16_FLOAT}),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

}  // namespace
