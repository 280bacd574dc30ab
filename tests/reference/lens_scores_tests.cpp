// The scores a blur is held to against the lens, on images small enough to
// work out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "lens_scores.h"

namespace reference::thin_lens {
namespace {

RgbImage Filled(uint32_t width, uint32_t height, Rgb colour) {
  return {width, height, std::vector<Rgb>(size_t{width} * height, colour)};
}

TEST(DisplayPsnr, ComparesClampedGammaEncodedValues) {
  // Two pixels: 0.25 against 0 in one channel of the first encodes to
  // 0.25^(1/2.2) = 0.532521 against 0, and light above 1 clamps to white.
  RgbImage a = Filled(2, 1, {0.0f, 0.0f, 0.0f});
  RgbImage b = a;
  a.pixels[0][1] = 0.25f;
  a.pixels[1] = {5.0f, 60.0f, 1.0f};
  b.pixels[1] = {1.0f, 2.0f, 1.5f};
  const Mask all = FullMask(2, 1);
  // 10 log10(6 / 0.532521^2) over six channels.
  EXPECT_NEAR(DisplayPsnr(a, b, all), 13.2548, 1e-3);
  EXPECT_DOUBLE_EQ(DisplayPsnr(a, b, all), DisplayPsnr(b, a, all));
  // Below 0 clamps to black.
  b.pixels[0] = {-1.0f, 0.25f, -3.0f};
  EXPECT_EQ(DisplayPsnr(a, b, all), std::numeric_limits<double>::infinity());
}

TEST(DisplayPsnr, CountsOnlyThePixelsInsideTheMask) {
  RgbImage a = Filled(3, 2, {0.5f, 0.5f, 0.5f});
  RgbImage b = a;
  b.pixels[4] = {0.0f, 0.0f, 0.0f};  // outside the mask
  b.pixels[1][2] = 1.0f;             // inside
  Mask mask = FullMask(3, 2);
  mask.inside[4] = 0;
  mask.inside[5] = 0;
  // One channel of four pixels: 1 against 0.5^(1/2.2) = 0.729740, so
  // 10 log10(12 / 0.270260^2).
  EXPECT_NEAR(DisplayPsnr(a, b, mask), 22.1562, 1e-3);
  mask.inside.assign(6, 0);
  EXPECT_TRUE(std::isnan(DisplayPsnr(a, b, mask)));
  EXPECT_THROW(DisplayPsnr(a, Filled(2, 3, {0.5f, 0.5f, 0.5f}), FullMask(3, 2)),
               std::invalid_argument);
  EXPECT_THROW(DisplayPsnr(a, b, FullMask(2, 3)), std::invalid_argument);
}

TEST(BlurredBy, TakesEitherSideOfTheFocusPlane) {
  const ScalarImage coc{8,
                        1,
                        {-3.5f, -3.0f, -2.9f, 0.0f, 2.99f, 3.0f, std::nanf(""),
                         std::numeric_limits<float>::infinity()}};
  const Mask blurred = BlurredBy(coc, 3.0);
  const std::vector<uint8_t> expected{1, 1, 0, 0, 0, 1, 0, 1};
  EXPECT_EQ(blurred.inside, expected);
  EXPECT_EQ(Count(blurred), 4u);
  EXPECT_EQ(blurred.width, 8u);
  EXPECT_EQ(blurred.height, 1u);
}

TEST(BandAround, HoldsThePixelsWithinTheRadiusOfTheBoundary) {
  // A region of the left three columns: the boundary runs between x = 2 and
  // x = 3, and the centres within 1.5 of it are those of x = 1 to 4.
  Mask region{8, 2, std::vector<uint8_t>(16, 0)};
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t x = 0; x < 3; ++x) region.inside[y * 8 + x] = 1;
  const Mask band = BandAround(region, 1.5);
  const std::vector<uint8_t> row{0, 1, 1, 1, 1, 0, 0, 0};
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t x = 0; x < 8; ++x) EXPECT_EQ(band.At(x, y), row[x] != 0) << x << ", " << y;
}

}  // namespace
}  // namespace reference::thin_lens
