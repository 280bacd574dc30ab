// Whole frames with 64-bit sums, read back from the accumulation grid: each
// footprint's grid equals the reference's exactly, wrapped at 2^64, where the
// words carry into each other in the spread and in both integrations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <random>
#include <tuple>

#include "gpu_frame.h"
#include "test_images.h"

namespace {

using kit::Footprint;

constexpr auto k64 = ORBIQ::LUMISK_PRECISION_64;

// The grid of a frame with 64-bit sums, on the GPU.
std::vector<gpu::Sums64> GpuGrid64(const reference::Image& image,
                                   const reference::Settings& settings, Footprint footprint) {
  gpu::Frame frame;
  frame.Load(image, settings, k64);
  EXPECT_EQ(frame.Render(footprint), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  return frame.ReadAccumulation64();
}

// Colours that are multiples of 2^-12 in [lowest, highest) and coc in
// [0, maxCoc), from a fixed seed. Four such colours add up exactly in any
// order, so the block footprint's mean of them leaves the reference nothing
// ambiguous even where the fixed-point values are far beyond 2^24.
reference::Image DyadicImage(uint32_t width, uint32_t height, float lowest, float highest,
                             float maxCoc, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> color(lowest, highest);
  std::uniform_real_distribution<float> coc(0.0f, maxCoc);
  const auto dyadic = [&] { return std::floor(color(random) * 4096.0f) / 4096.0f; };
  reference::Image image = test_images::Black(width, height);
  for (auto& c : image.color) c = {dyadic(), dyadic(), dyadic(), 1.0f};
  for (auto& c : image.coc) c = coc(random);
  return image;
}

reference::Image Uniform(uint32_t width, uint32_t height, std::array<float, 3> rgb, float coc) {
  reference::Image image = test_images::Black(width, height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) test_images::Set(image, x, y, rgb, coc);
  return image;
}

// Fixed-point values of 2^31 to 2^32 at radius 0: the low words of the nine
// deltas each element takes overflow as they are added.
reference::Image LowWordsOverflowInTheSpread() {
  return DyadicImage(24, 18, 0.5f, 1.0f, 3.99f, 1);
}

// A flat image whose every element ends near 0.75 x 2^33: the running sums
// of both passes cross 2^32 on the way there.
reference::Image RunningSumsCrossTwoTo32() {
  return Uniform(20, 16, {0.75f, 0.5f, 0.9375f}, 2.5f);
}

// The tent's negative deltas, and negative colours, borrow from the high words.
reference::Image NegativeColours() {
  return DyadicImage(31, 23, -4.0f, 4.0f, 6.99f, 2);
}

// The pixel at Chebyshev distance d from the centre has radius d - 1, so that
// it spreads a tap onto the centre: 8 taps a radius for 48 radii, and more
// from the pixels off the eight rays onto the elements around it.
reference::Image ManyAddsIntoOneCell() {
  constexpr uint32_t kSide = 99, kCentre = 49;
  reference::Image image = DyadicImage(kSide, kSide, 1.0f, 2.0f, 0.0f, 3);
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = 0; x < kSide; ++x) {
      const int d = std::max(std::abs(int(x) - int(kCentre)), std::abs(int(y) - int(kCentre)));
      image.coc[y * kSide + x] = d == 0 ? 0.0f : float(d) - 0.5f;
    }
  return image;
}

// At 2^62 and radius 3 ((c + 1)^4 = 256, so V is exact) a flat colour c sums
// to c x 2^62 inside the image: just below 2^63, just above -2^63, and past
// both, where the sums wrap.
reference::Image JustBelowTwoTo63() {
  return Uniform(18, 14, {255.0f / 128.0f, 127.0f / 64.0f, 1.75f}, 3.5f);
}
reference::Image JustAboveMinusTwoTo63() {
  return Uniform(18, 14, {-255.0f / 128.0f, -127.0f / 64.0f, -1.75f}, 3.5f);
}
reference::Image WrapsPastTwoTo63() {
  return Uniform(18, 14, {3.0f, 2.5f, -3.0f}, 3.5f);
}

// Whole colours up to 10^6 at 2^62: most pixels' values saturate at
// 2^61 - 2^37, and the sums of the saturated values wrap.
reference::Image SaturatedPixels() {
  reference::Image image = DyadicImage(21, 17, -1e6f, 1e6f, 4.99f, 4);
  for (auto& c : image.color)
    for (int k = 0; k < 3; ++k) c[k] = std::floor(c[k]);
  return image;
}

struct Sums64Case {
  const char* name;
  reference::Image (*image)();
  reference::Settings settings;
};

const Sums64Case kSums64Cases[] = {
    {"LowWordsOverflowInTheSpread", LowWordsOverflowInTheSpread, {3, 32}},
    {"RunningSumsCrossTwoTo32", RunningSumsCrossTwoTo32, {4, 33}},
    {"NegativeColours", NegativeColours, {6, 44}},
    {"ManyAddsIntoOneCell", ManyAddsIntoOneCell, {48, 56}},
    {"JustBelowTwoTo63", JustBelowTwoTo63, {3, 62}},
    {"JustAboveMinusTwoTo63", JustAboveMinusTwoTo63, {3, 62}},
    {"WrapsPastTwoTo63", WrapsPastTwoTo63, {3, 62}},
    {"SaturatedPixels", SaturatedPixels, {4, 62}},
};

class Sums64 : public testing::TestWithParam<std::tuple<Sums64Case, Footprint>> {};

TEST_P(Sums64, GridMatchesReferenceExactly) {
  const auto& [c, footprint] = GetParam();
  const reference::Image image = c.image();
  gpu::ExpectGridMatches(GpuGrid64(image, c.settings, footprint),
                         reference::Accumulate64(image, c.settings, footprint));
}

INSTANTIATE_TEST_SUITE_P(Frames, Sums64,
                         testing::Combine(testing::ValuesIn(kSums64Cases),
                                          testing::ValuesIn(kit::AllFootprints())),
                         test_images::CaseAndFootprintName());

// An in-focus pixel's value at a large scale, saturated where it passes
// 2^61 - 2^37; exponents above 62 act as 62.
struct SaturationCase {
  const char* name;
  int32_t exponent;
  int32_t actsAs;
};

class Saturation64 : public testing::TestWithParam<std::tuple<SaturationCase, Footprint>> {};

TEST_P(Saturation64, InFocusValueStopsBelowTwoTo61) {
  const auto& [c, footprint] = GetParam();
  reference::Image image = test_images::Black(4, 4);
  test_images::Set(image, 1, 1, {1e6f, -1e6f, 0.25f}, 0.0f);
  const reference::Settings settings{2, c.exponent};
  const auto grid = GpuGrid64(image, settings, footprint);
  const auto saturated = [](double value) {
    return static_cast<int64_t>(std::min(value, double(reference::kLargestFixedPoint64)));
  };
  const double scale = std::ldexp(1.0, c.actsAs);
  const gpu::Sums64 expected = {saturated(1e6 * scale), -saturated(1e6 * scale),
                                saturated(0.25 * scale), saturated(scale)};
  const uint32_t width = 4 + 2 * 4;
  EXPECT_EQ(grid[(1 + 4) * width + 1 + 4], expected);
  gpu::ExpectGridMatches(grid, reference::Accumulate64(image, settings, footprint));
}

const SaturationCase kSaturationCases[] = {
    {"Exponent60", 60, 60},
    {"Exponent61", 61, 61},
    {"Exponent62", 62, 62},
    {"Exponent63ActsAs62", 63, 62},
    {"LargestExponentActsAs62", std::numeric_limits<int32_t>::max(), 62},
};

INSTANTIATE_TEST_SUITE_P(Exponents, Saturation64,
                         testing::Combine(testing::ValuesIn(kSaturationCases),
                                          testing::ValuesIn(kit::AllFootprints())),
                         test_images::CaseAndFootprintName());

}  // namespace
