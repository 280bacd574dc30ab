// Four-texel gathers on a 3 x 3 texture return lower left, lower right, upper
// right, upper left, that is (x0, y1), (x1, y1), (x1, y0), (x0, y0), and clamp
// addressing repeats the edge texels for footprints that reach past the edge.
#include <algorithm>
#include <cmath>

#include "kernel_code.h"
#include "layer_test.h"
#include "texel_textures.h"

namespace {

// Sample positions in texels, inside and outside the texture on both axes.
// s - 0.5 stays at least 0.1 away from an integer, so the sub-texel precision
// of the sampler cannot change which texels a gather picks.
constexpr float kTexelU[] = {-0.9f, 0.2f, 0.9f, 1.6f, 2.3f, 2.8f, 3.7f};
constexpr float kTexelV[] = {-0.6f, 0.3f, 1.2f, 1.9f, 2.6f, 3.4f};
constexpr size_t kPointCount = std::size(kTexelU) * std::size(kTexelV);

struct GatherPoints {  // must match cbuffer GatherPoints in GatherCS.hlsl
  Float4 points[64];
  uint32_t pointCount;
  uint32_t unused[3];
};
static_assert(sizeof(GatherPoints) == 1040);
static_assert(kPointCount <= 64);

// The 2 x 2 footprint of a gather at texel position s: the texels whose
// centres surround it, clamped to the texture.
std::array<int, 2> Footprint(float s) {
  const int first = static_cast<int>(std::floor(s - 0.5f));
  return {std::clamp(first, 0, kTexelSize - 1), std::clamp(first + 1, 0, kTexelSize - 1)};
}

template <typename Texel>
Float4 ExpectedGather(float u, float v, Texel texel) {
  const auto [x0, x1] = Footprint(u);
  const auto [y0, y1] = Footprint(v);
  return {texel(x0, y1), texel(x1, y1), texel(x1, y0), texel(x0, y0)};
}

class Gather : public WithTexelTextures {};

TEST_P(Gather, ReturnsTheFootprintInD3DOrderWithClampAtEdges) {
  GatherPoints points = {};
  for (float v : kTexelV)
    for (float u : kTexelU)
      points.points[points.pointCount++] = {u / kTexelSize, v / kTexelSize, 0, 0};
  auto constants = ConstantBuffer(sizeof points);
  auto sampler = ClampSampler();
  auto gathered = StructuredBuffer(kPointCount * 4);
  auto gatheredView = BufferUav(gathered.Get(), 0, kPointCount * 4);
  auto shader = Shader(GatherCS);
  ASSERT_FALSE(HasFailure());
  Upload(constants.Get(), &points, sizeof points);

  ID3D11ShaderResourceView* const views[] = {colorView_.Get(), singleView_.Get()};
  ID3D11Buffer* const buffers[] = {constants.Get()};
  ID3D11SamplerState* const samplers[] = {sampler.Get()};
  ID3D11UnorderedAccessView* const uavs[] = {gatheredView.Get()};
  context()->CSSetShaderResources(0, 2, views);
  context()->CSSetConstantBuffers(0, 1, buffers);
  context()->CSSetSamplers(0, 1, samplers);
  context()->CSSetUnorderedAccessViews(0, 1, uavs, nullptr);
  context()->CSSetShader(shader.Get(), nullptr, 0);
  context()->Dispatch(1, 1, 1);

  const auto results = ReadBuffer<Float4>(gathered.Get());
  ASSERT_EQ(results.size(), kPointCount * 4);
  for (size_t p = 0; p < kPointCount; ++p) {
    const float u = points.points[p].at(0) * kTexelSize, v = points.points[p].at(1) * kTexelSize;
    SCOPED_TRACE(::testing::Message() << "gather at texel position (" << u << ", " << v << ")");
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(results[p * 4 + c],
                ExpectedGather(u, v, [c](int x, int y) { return ColorValue(x, y, c); }))
          << "channel " << c << " of the four-channel texture";
    EXPECT_EQ(results[p * 4 + 3], ExpectedGather(u, v, SingleValue)) << "one-channel texture";
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, Gather, ::testing::ValuesIn(kTexelFormats),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

}  // namespace
