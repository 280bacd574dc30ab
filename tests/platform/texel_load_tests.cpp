// Texel loads by integer coordinate return the texel at that coordinate, for
// the four-channel and one-channel formats the layer supports.
#include "kernel_code.h"
#include "layer_test.h"
#include "texel_textures.h"

namespace {

class TexelLoad : public WithTexelTextures {};

TEST_P(TexelLoad, ReturnsTheTexelAtTheCoordinate) {
  // Two results for each texel, 18 elements in all: the four-channel load is expected at i * 2 and
  // the one-channel load at i * 2 + 1.
  auto loaded = StructuredBuffer(kTexelSize * kTexelSize * 2);
  auto loadedView = BufferUav(loaded.Get(), 0, kTexelSize * kTexelSize * 2);
  auto shader = Shader(LoadCS);
  ASSERT_FALSE(HasFailure());

  ID3D11ShaderResourceView* const views[] = {colorView_.Get(), singleView_.Get()};
  context()->CSSetShaderResources(0, 2, views);
  RunWithUav(shader.Get(), loadedView.Get(), 1);

  const auto texels = ReadBuffer<Float4>(loaded.Get());
  // Stops here on a short read, because the loops below index texels without a check.
  ASSERT_EQ(texels.size(), kTexelSize * kTexelSize * 2);
  for (int y = 0; y < kTexelSize; ++y)
    for (int x = 0; x < kTexelSize; ++x) {
      // Texel (1, 2) has i = 7, so element 14 must start with 8 and element 15 with 108.
      const int i = y * kTexelSize + x;
      EXPECT_EQ(texels[i * 2], (Float4{ColorValue(x, y, 0), ColorValue(x, y, 1),
                                       ColorValue(x, y, 2), ColorValue(x, y, 3)}))
          << "four-channel texel (" << x << ", " << y << ")";
      // Only the first component is compared; the other three are left unchecked.
      EXPECT_EQ(texels[i * 2 + 1].at(0), SingleValue(x, y))
          << "one-channel texel (" << x << ", " << y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TexelLoad, ::testing::ValuesIn(kTexelFormats),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

}  // namespace
