// The spreading rules, read back from the accumulation grid after a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gpu_frame.h"
#include "test_images.h"

namespace {

using kit::Footprint;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The grid of a frame, on the GPU.
std::vector<gpu::Sums> GpuGrid(const reference::Image& image, const reference::Settings& settings,
                               Footprint footprint) {
  // The frame lives only for this call, so the grids compared by a test share no state through it.
  // The sums are returned by value and outlive it.
  gpu::Frame frame;
  frame.Load(image, settings);
  EXPECT_EQ(frame.Render(footprint), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  return frame.ReadAccumulation();
}

// Every in-focus black pixel adds its own weight, one unit of the scale, at
// its own element.
int BlackWeight(int di, int dj, int scale) {
  // The lit pixel sits at (5, 5) of an 11 x 11 image, so offsets up to 5 either way are inside it.
  // Offset (0, 0) is excluded because that element's own pixel is the red one, whose weight is
  // spread by its footprint instead.
  const bool inImage = std::abs(di) <= 5 && std::abs(dj) <= 5;
  return inImage && (di != 0 || dj != 0) ? scale : 0;
}

// One red pixel, coc 2.7, scale 2^9 in an 11 x 11 black image.
reference::Image OneRedPixel(float coc) {
  reference::Image image = test_images::Black(11, 11);
  test_images::Set(image, 5, 5, {1.0f, 0.0f, 0.0f}, coc);
  return image;
}

// The coc 2.7 truncates to radius 2. Each triangle sums to 9, so the tent has 81 shares, and 512 /
// 81 = 6.32 rounds to 6 before it is multiplied up. The rounding happens once per share: the
// footprint adds up to 6 * 81 = 486, not 512.
TEST(Spread, TentOfOnePixelIsTheProductOfTwoTriangles) {
  const reference::Settings settings{4, 9};
  const auto sums = GpuGrid(OneRedPixel(2.7f), settings, ORBIQ::LUMISK_FOOTPRINT_TENT);
  // The padding is the maximum radius plus 2, here 4 + 2, on both sides, which makes the grid 23
  // elements wide. It follows the settings, not the coc of the pixel.
  const uint32_t width = 11 + 2 * 6, padding = 6;
  const int triangle[5] = {1, 2, 3, 2, 1};
  for (uint32_t j = 1; j < width; ++j)
    for (uint32_t i = 1; i < width; ++i) {
      const int di = int(i) - int(5 + padding), dj = int(j) - int(5 + padding);
      const bool inside = std::abs(di) <= 2 && std::abs(dj) <= 2;
      const int expected = inside ? 6 * triangle[di + 2] * triangle[dj + 2] : 0;
      const auto& s = sums[j * width + i];
      ASSERT_EQ(s[0], expected) << i << ", " << j;
      // The fourth component is the weight. A red of 1 makes the pixel's weight equal to its red
      // sum, and the black pixels add weight without colour, so only this component needs their
      // share.
      ASSERT_EQ(s[3], expected + BlackWeight(di, dj, 512)) << i << ", " << j;
      ASSERT_EQ(s[1], 0);
      ASSERT_EQ(s[2], 0);
    }
  // The peak is written out as 6 * 3 * 3, independent of the loop's offsets and triangle table.
  EXPECT_EQ(sums[(5 + padding) * width + 5 + padding][0], 54);
}

TEST(Spread, BoxOfOnePixelIsFlat) {
  const reference::Settings settings{4, 9};
  const auto sums = GpuGrid(OneRedPixel(2.7f), settings, ORBIQ::LUMISK_FOOTPRINT_BOX);
  const uint32_t width = 11 + 2 * 6, padding = 6;
  for (uint32_t j = 1; j < width; ++j)
    for (uint32_t i = 1; i < width; ++i) {
      const int di = int(i) - int(5 + padding), dj = int(j) - int(5 + padding);
      const int expected = std::abs(di) <= 2 && std::abs(dj) <= 2 ? 102 : 0;
      ASSERT_EQ(sums[j * width + i][0], expected) << i << ", " << j;
      ASSERT_EQ(sums[j * width + i][3], expected + BlackWeight(di, dj, 512)) << i << ", " << j;
    }
}

// Circles of confusion that must spread exactly like another value.
struct SameAsCase {
  // Becomes the suffix of the test's name, so it must be unique and hold only characters gtest
  // accepts there.
  const char* name;
  float coc;
  // The plain coc whose grid must come out identical, element for element.
  float equivalent;
};

class SpreadsLike : public testing::TestWithParam<SameAsCase> {};

// The reference is run on the equivalent coc and not on the odd one, so the expected grid does not
// depend on how the reference itself treats NaN, infinities or huge values.
TEST_P(SpreadsLike, BothKinds) {
  // The maximum radius of 3 is what the clamping cases rely on: their equivalent is 3.0. Changing
  // it means changing the table too.
  const reference::Settings settings{3, 12};
  for (Footprint footprint : {ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_FOOTPRINT_BOX}) {
    const auto actual = GpuGrid(OneRedPixel(GetParam().coc), settings, footprint);
    const auto expected = GpuGrid(OneRedPixel(GetParam().equivalent), settings, footprint);
    EXPECT_EQ(actual, expected) << kit::NameOf(footprint);
    gpu::ExpectGridMatches(
        actual, reference::Accumulate(OneRedPixel(GetParam().equivalent), settings, footprint));
  }
}

// The values of 3e9 lie outside the range of a 32-bit signed integer, so they catch a conversion
// made before the clamp. The coc 2.999 must give radius 2, which tells truncation from rounding.
// NaN has to end as radius 0.
INSTANTIATE_TEST_SUITE_P(Radii, SpreadsLike,
                         testing::Values(SameAsCase{"SignIgnored", -3.9f, 3.9f},
                                         SameAsCase{"AboveRadiusClamps", 40.0f, 3.0f},
                                         SameAsCase{"HugeClamps", 3e9f, 3.0f},
                                         SameAsCase{"BelowIntMinClamps", -3e9f, 3.0f},
                                         SameAsCase{"PlusInfinityClamps", kInf, 3.0f},
                                         SameAsCase{"MinusInfinityClamps", -kInf, 3.0f},
                                         SameAsCase{"NaNIsInFocus", kNaN, 0.0f},
                                         SameAsCase{"Truncates", 2.999f, 2.0f}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Any coc beyond the radius must not reach past the last row or column of the
// grid, where a row-major index would wrap into the next row.
TEST(Spread, LastPixelWithHugeCocStaysInsideItsRows) {
  const reference::Settings settings{3, 12};
  reference::Image image = test_images::Black(20, 10);
  // With a padding of 5 this pixel is at column 24, row 14 of a 30 x 20 grid. Clamped to radius 3,
  // a tent or box covers columns 21 to 27 and rows 11 to 17. It is the only pixel with colour, so
  // red in rows 0 to 10 can only come from a misplaced write.
  test_images::Set(image, 19, 9, {1.0f, 1.0f, 1.0f}, 1000.0f);
  for (Footprint footprint :
       {ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_FOOTPRINT_BOX, ORBIQ::LUMISK_FOOTPRINT_BLOCK}) {
    const auto sums = GpuGrid(image, settings, footprint);
    const auto expected = reference::Accumulate(image, settings, footprint);
    gpu::ExpectGridMatches(sums, expected);
    // No red above the footprint's first row, in any column.
    for (uint32_t j = 0; j < 9 + expected.padding - 3; ++j)
      for (uint32_t i = 0; i < expected.width; ++i)
        ASSERT_EQ(sums[j * expected.width + i][0], 0) << i << ", " << j;
  }
}

// At a scale of 2^31 a channel of 1e6 is far outside 32 bits and must stop at the limit of its
// sign, not wrap. Blue shows that a value in range is untouched: 0.5 * 2^31 = 2^30. The coc of 0
// keeps the whole value on one element, and the black neighbours add no colour to it.
TEST(Spread, SaturatesBrightColours) {
  const reference::Settings settings{2, 31};
  reference::Image image = test_images::Black(4, 4);
  test_images::Set(image, 1, 1, {1e6f, -1e6f, 0.5f}, 0.0f);
  const auto sums = GpuGrid(image, settings, ORBIQ::LUMISK_FOOTPRINT_BOX);
  // Radius 2 gives a padding of 4 and a grid width of 4 + 8 = 12, so pixel (1, 1) is element 5 *
  // 12 + 5 = 65.
  const auto& s = sums[(1 + 4) * (4 + 8) + 1 + 4];
  EXPECT_EQ(s[0], std::numeric_limits<int32_t>::max());
  EXPECT_EQ(s[1], std::numeric_limits<int32_t>::min());
  EXPECT_EQ(s[2], 1 << 30);
}

struct RandomCase {
  uint32_t width, height, maxRadius;
  // The power of two that stands for a weight of 1: 16 means 65536 units.
  int32_t scaleExponent;
  float maxCoc;
};

class RandomImages : public testing::TestWithParam<RandomCase> {};

// The grid is compared before any division or gamma, so unlike the finished image it needs no
// floating-point tolerance.
TEST_P(RandomImages, GridMatchesReferenceExactly) {
  const RandomCase& c = GetParam();
  const reference::Image image =
      test_images::Random(c.width, c.height, c.maxCoc, c.width * 31 + c.height);
  const reference::Settings settings{c.maxRadius, c.scaleExponent};
  for (Footprint footprint :
       {ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_FOOTPRINT_BOX, ORBIQ::LUMISK_FOOTPRINT_BLOCK}) {
    SCOPED_TRACE(kit::NameOf(footprint));
    gpu::ExpectGridMatches(GpuGrid(image, settings, footprint),
                           reference::Accumulate(image, settings, footprint));
  }
}

// Radius 0 with a coc of up to 1 must keep each pixel on its own element. The images one pixel
// high or wide are narrower than a footprint of radius 3, which then reaches into the padding on
// both sides at once.
INSTANTIATE_TEST_SUITE_P(
    Sizes, RandomImages,
    testing::Values(RandomCase{13, 7, 0, 16, 1.0f}, RandomCase{37, 29, 5, 20, 7.0f},
                    RandomCase{64, 48, 8, 22, 8.0f}, RandomCase{71, 33, 16, 24, 20.0f},
                    RandomCase{17, 1, 3, 16, 4.0f}, RandomCase{1, 17, 3, 16, 4.0f}),
    test_images::SizeName<RandomCase>);

}  // namespace
