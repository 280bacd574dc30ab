// The finished image: resolve, gamma and whole frames against the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gpu_frame.h"
#include "test_images.h"

namespace {

using kit::Footprint;

// GPU division, logarithm and exponential may each be an ulp or two off.
constexpr float kTolerance = 2e-5f;

// The tolerance is absolute up to a magnitude of 1 and relative beyond it: an expected 0.25 may be
// off by 2e-5, an expected 4 by 8e-5. The assertion's early return leaves only this helper, so one
// bad pixel reports its first bad channel and the caller's loop goes on to the next pixel.
void ExpectNear(const gpu::Rgba& actual, const gpu::Rgba& expected, uint32_t x, uint32_t y) {
  for (int k = 0; k < 4; ++k)
    ASSERT_NEAR(actual[k], expected[k], kTolerance * std::fmax(1.0f, std::fabs(expected[k])))
        << "pixel (" << x << ", " << y << ") channel " << k;
}

std::vector<gpu::Rgba> GpuOutput(const reference::Image& image, const reference::Settings& settings,
                                 Footprint footprint) {
  gpu::Frame frame;
  frame.Load(image, settings);
  // This is EXPECT and not ASSERT because a fatal assertion returns without a value, which does
  // not compile in a function that returns one.
  EXPECT_EQ(frame.Render(footprint), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  return frame.ReadOutput();
}

// The magnitude is taken first because pow of a negative base with a fractional exponent is NaN.
float Encode(float v) {
  return std::pow(std::fabs(v), 1.0f / 2.2f);
}

TEST(Resolve, InFocusImageIsItsOwnColoursGammaEncoded) {
  reference::Image image = test_images::Random(19, 11, 0.99f, 7);
  for (auto& c : image.color)
    for (int k = 0; k < 3; ++k) c[k] = std::fabs(c[k]);
  // The coc limit of 0.99 truncates to radius 0, so no pixel mixes with a neighbour. The exponent
  // 16 is the 65536 of the rounding below; the two must change together.
  const auto output = GpuOutput(image, {2, 16}, ORBIQ::LUMISK_FOOTPRINT_TENT);
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x) {
      const auto& in = image.color[y * image.width + x];
      // V rounds each channel to 1/65536 of the weight, ties to even.
      const auto quantised = [&](int k) { return std::nearbyint(in[k] * 65536.0f) / 65536.0f; };
      ExpectNear(output[y * image.width + x],
                 {Encode(quantised(0)), Encode(quantised(1)), Encode(quantised(2)), 1.0f}, x, y);
    }
}

TEST(Resolve, NegativeMeanIsEncodedAsItsMagnitudeAndZeroStaysZero) {
  reference::Image image = test_images::Black(3, 3);
  test_images::Set(image, 1, 1, {-0.5f, 0.25f, 0.0f}, 0.0f);
  const auto output = GpuOutput(image, {1, 16}, ORBIQ::LUMISK_FOOTPRINT_BOX);
  // Element 4 is the centre, 1 * 3 + 1. Red's mean of -0.5 must come out as 0.5^(1/2.2), about
  // 0.73.
  ExpectNear(output[4], {Encode(0.5f), Encode(0.25f), 0.0f, 1.0f}, 1, 1);
}

TEST(Resolve, ZeroWeightGivesOpaqueBlack) {
  // Scale 1 and a radius of at least 1: every fixed-point value rounds to 0.
  reference::Image image = test_images::Random(9, 9, 0.0f, 3);
  // A coc of 2.5 truncates to radius 2, where the tent's smallest share is 1/81 and its peak 9/81.
  // At scale 2^0 a weight of 1/81 rounds to 0, so the resolve meets a weight sum of 0 and must not
  // divide by it.
  for (auto& c : image.coc) c = 2.5f;
  const auto output = GpuOutput(image, {3, 0}, ORBIQ::LUMISK_FOOTPRINT_TENT);
  for (size_t i = 0; i < output.size(); ++i) ExpectNear(output[i], {0, 0, 0, 1}, i % 9, i / 9);
}

struct FrameCase {
  uint32_t width, height, maxRadius;
  float maxCoc;
};

class WholeFrames : public testing::TestWithParam<FrameCase> {};

TEST_P(WholeFrames, MatchReferenceAndRepeatBitForBit) {
  const FrameCase& c = GetParam();
  const reference::Image image = test_images::Random(c.width, c.height, c.maxCoc, c.height * 7 + 1);
  const reference::Settings settings{c.maxRadius, 16};
  for (Footprint footprint :
       {ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_FOOTPRINT_BOX, ORBIQ::LUMISK_FOOTPRINT_BLOCK}) {
    SCOPED_TRACE(kit::NameOf(footprint));
    gpu::Frame frame;
    frame.Load(image, settings);
    ASSERT_EQ(frame.Render(footprint), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
    const auto first = frame.ReadOutput();
    // The second render reuses the same frame and its buffers, so anything the first one left
    // behind that changes the result shows up here. The comparison is of bytes, with no tolerance.
    ASSERT_EQ(frame.Render(footprint), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
    const auto second = frame.ReadOutput();
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(gpu::Rgba)), 0);

    const auto grid = reference::Accumulate(image, settings, footprint);
    const auto expected = reference::Resolve(grid, c.width, c.height);
    for (uint32_t y = 0; y < c.height; ++y)
      for (uint32_t x = 0; x < c.width; ++x) {
        // Image pixel (x, y) lies at (x + padding, y + padding) in the grid. Cells the reference
        // flags as ambiguous are left out of the comparison.
        if (grid.ambiguous[(y + grid.padding) * grid.width + x + grid.padding]) continue;
        ExpectNear(first[y * c.width + x], expected[y * c.width + x], x, y);
      }
  }
}

// The coc limit is above the radius in each case, 5 over 4, 14 over 12 and 80 over 64, so the
// random images can also exercise the clamp.
INSTANTIATE_TEST_SUITE_P(Sizes, WholeFrames,
                         testing::Values(FrameCase{23, 17, 4, 5.0f}, FrameCase{64, 40, 12, 14.0f},
                                         FrameCase{33, 65, 64, 80.0f}),
                         test_images::SizeName<FrameCase>);

}  // namespace
