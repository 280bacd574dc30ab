// Accesses outside a view are harmless: buffer reads past the end return zero,
// buffer writes and atomic additions past the end are dropped, and texture
// writes outside the texture are dropped.
#include "kernel_code.h"
#include "layer_test.h"
#include "pattern.h"

namespace {

constexpr Int4 kZero = {0, 0, 0, 0};

class OutOfRange : public LayerTest {
 protected:
  // A structured-buffer clear writes its first value into every word.
  void Clear(ID3D11UnorderedAccessView* view, int32_t value) {
    const UINT values[4] = {static_cast<UINT>(value), 0, 0, 0};
    context()->ClearUnorderedAccessViewUint(view, values);
  }
};

// Image texel (x, y) holds (x, y, 100, 200) before the kernel runs.
Float4 InitialTexel(int x, int y) {
  return {float(x), float(y), 100.0f, 200.0f};
}

TEST_F(OutOfRange, ReadsGiveZeroAndWritesAreDropped) {
  // source: 4 elements read through a view of all of them. target: 4 elements
  // written through a view of the first 2, so the other 2 show stray writes.
  auto source = StructuredBuffer(4);
  auto sourceFillView = BufferUav(source.Get(), 0, 4);
  auto sourceView = BufferSrv(source.Get(), 0, 4);
  auto target = StructuredBuffer(4);
  auto targetWholeView = BufferUav(target.Get(), 0, 4);
  auto targetView = BufferUav(target.Get(), 0, 2);
  auto observed = StructuredBuffer(16);
  auto observedView = BufferUav(observed.Get(), 0, 16);

  std::vector<Float4> texels;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) texels.push_back(InitialTexel(x, y));
  auto image = Texture(3, 3, DXGI_FORMAT_R32G32B32A32_FLOAT, D3D11_BIND_UNORDERED_ACCESS,
                       texels.data(), 3 * sizeof(Float4));
  auto imageView = TextureUav(image.Get());
  auto shader = Shader(OutOfRangeCS);
  auto pattern = Shader(PatternCS);
  auto seed = ConstantBuffer(16);
  ASSERT_FALSE(HasFailure());

  // source holds PatternCS's elements for seed 3, distinct in every element
  // (the group's other 60 threads write past the end of the view).
  const Int4 seedValue = {3, 0, 0, 0};
  Upload(seed.Get(), &seedValue, sizeof seedValue);
  ID3D11Buffer* const constants[] = {seed.Get()};
  context()->CSSetConstantBuffers(0, 1, constants);
  RunWithUav(pattern.Get(), sourceFillView.Get(), 1);
  Clear(targetWholeView.Get(), 9);
  Clear(observedView.Get(), 0x5A5A5A5A);

  ID3D11ShaderResourceView* const srvs[] = {sourceView.Get()};
  ID3D11UnorderedAccessView* const uavs[] = {targetView.Get(), observedView.Get(), imageView.Get()};
  context()->CSSetShaderResources(0, 1, srvs);
  context()->CSSetUnorderedAccessViews(0, 3, uavs, nullptr);
  context()->CSSetShader(shader.Get(), nullptr, 0);
  context()->Dispatch(1, 1, 1);

  const Int4 written0 = {10, 20, 30, 40}, written1 = {11, 21, 31, 41};
  const auto seen = ReadBuffer<Int4>(observed.Get());
  ASSERT_EQ(seen.size(), 16u);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(seen[i], PatternElement(i, 3)) << "source " << i;
  for (size_t i = 4; i < 8; ++i) EXPECT_EQ(seen[i], kZero) << "source " << i << " past the end";
  EXPECT_EQ(seen[8], written0);
  EXPECT_EQ(seen[9], written1);
  for (size_t i = 10; i < 14; ++i)
    EXPECT_EQ(seen[i], kZero) << "target " << i - 8 << " past the end, after a write to it";
  for (size_t i = 14; i < 16; ++i)
    EXPECT_EQ(seen[i], (Int4{0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A}));

  const auto targetAfter = ReadBuffer<Int4>(target.Get());
  ASSERT_EQ(targetAfter.size(), 4u);
  EXPECT_EQ(targetAfter[0], written0);
  EXPECT_EQ(targetAfter[1], written1);
  for (size_t i = 2; i < 4; ++i)
    EXPECT_EQ(targetAfter[i], (Int4{9, 9, 9, 9})) << "element " << i << " behind the view changed";

  const auto imageBytes = ReadTextureBytes(image.Get());
  ASSERT_EQ(imageBytes.size(), 9 * sizeof(Float4));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      Float4 texel;
      std::memcpy(&texel, &imageBytes[(y * 3 + x) * sizeof(Float4)], sizeof texel);
      const Float4 expected = x == 1 && y == 1 ? Float4{5, 6, 7, 8} : InitialTexel(x, y);
      EXPECT_EQ(texel, expected) << "texel (" << x << ", " << y << ")";
    }
}

}  // namespace
