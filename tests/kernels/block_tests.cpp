// The block footprint: merging strongly blurred 2x2 blocks into one spread.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gpu_frame.h"
#include "test_images.h"

namespace {

using kit::Footprint;

// These tests render small images with the block footprint and examine the integer accumulation
// grid, and in one case the output image too. RunFrame does the loading, rendering and reading
// back. Its grid is then compared with a closed formula, the reference implementation or the tent
// footprint's result. The grid is padded by the maximum radius plus 2 on each side, so widths and
// indices into it include that margin.
struct FrameResult {
  std::vector<gpu::Sums> grid;
  std::vector<gpu::Rgba> output;
};

FrameResult RunFrame(const reference::Image& image, const reference::Settings& settings,
                     Footprint footprint) {
  gpu::Frame frame;
  frame.Load(image, settings);
  // A non-fatal check, because the ASSERT macros need a function returning void. After a failed
  // render the grid is still read and returned.
  EXPECT_EQ(frame.Render(footprint), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  return {frame.ReadAccumulation(), frame.ReadOutput()};
}

// Row 0 and column 0 of the grid are not integrated and hold no footprint.
int64_t InteriorWeight(const std::vector<gpu::Sums>& grid, uint32_t width) {
  // Starting at width skips row 0 and the modulo test skips column 0. Element 3 of a sum is the
  // weight.
  int64_t total = 0;
  for (size_t i = width; i < grid.size(); ++i)
    if (i % width != 0) total += grid[i][3];
  return total;
}

bool SameInterior(const std::vector<gpu::Sums>& a, const std::vector<gpu::Sums>& b,
                  uint32_t width) {
  if (a.size() != b.size()) return false;
  for (size_t i = width; i < a.size(); ++i)
    if (i % width != 0 && a[i] != b[i]) return false;
  return true;
}

TEST(Block, StronglyBlurredBlockMergesIntoOneTent) {
  // Block (2, 2)-(3, 3) of a black 8 x 8 image, in-focus elsewhere.
  reference::Image image = test_images::Black(8, 8);
  // All four circles exceed 2 in absolute value, so the block merges, the negative one included.
  // Each colour channel is 1 in two of the four pixels, which makes the mean 0.5.
  test_images::Set(image, 2, 2, {1.0f, 0.0f, 0.0f}, 2.5f);
  test_images::Set(image, 3, 2, {0.0f, 1.0f, 0.0f}, 3.0f);
  test_images::Set(image, 2, 3, {0.0f, 0.0f, 1.0f}, -4.0f);
  test_images::Set(image, 3, 3, {1.0f, 1.0f, 1.0f}, 7.9f);

  for (uint32_t maxRadius : {10u, 5u}) {
    const reference::Settings settings{maxRadius, 20};
    const FrameResult run = RunFrame(image, settings, ORBIQ::LUMISK_FOOTPRINT_BLOCK);
    const uint32_t padding = maxRadius + 2, width = 8 + 2 * padding;
    // The merged radius is the whole part of the largest circle, 7.9, capped by the maximum
    // radius: 7 in the first round and 5 in the second.
    const int c = std::min(7, int(maxRadius));
    // For c = 7, f is 2^20 / 8^4 = 256, so half is 128 and whole is 256. For c = 5, f is about
    // 809.09, which rounds to 809, and half of it to 405.
    const float f = std::ldexp(1.0f, 20) / std::pow(float(c + 1), 4.0f);
    const int32_t half = static_cast<int32_t>(std::nearbyint(0.5f * f));
    const int32_t whole = static_cast<int32_t>(std::nearbyint(f));
    for (int dj = -c; dj <= c; ++dj)
      for (int di = -c; di <= c; ++di) {
        // The tent is centred on (2, 2), the block's first pixel. It falls from (c + 1)^2 at the
        // centre to 1 at the corners, and its values add up to (c + 1)^4.
        const int32_t t = (c + 1 - std::abs(di)) * (c + 1 - std::abs(dj));
        const int x = 2 + di, y = 2 + dj;
        // The tent overlaps in-focus neighbours, each of which adds its own full weight of 2^20 at
        // its position. They are black, so the colour sums stay unaffected.
        const bool sharpPixel =
            x >= 0 && y >= 0 && x < 8 && y < 8 && (x > 3 || y > 3 || x < 2 || y < 2);
        const auto& s = run.grid[(y + padding) * width + x + padding];
        ASSERT_EQ(s,
                  (gpu::Sums{half * t, half * t, half * t, whole * t + (sharpPixel ? 1 << 20 : 0)}))
            << "radius " << maxRadius << " offset " << di << ", " << dj;
      }
    // The merged spread carries one pixel's weight, (c + 1)^4 f in all.
    EXPECT_EQ(InteriorWeight(run.grid, width),
              60 * int64_t{1 << 20} + int64_t{whole} * (c + 1) * (c + 1) * (c + 1) * (c + 1));
  }
}

TEST(Block, CocOfExactlyTwoDoesNotMerge) {
  reference::Image image = test_images::Random(8, 8, 0.5f, 11);
  for (auto& c : image.coc) c = 6.0f;
  image.coc[2 * 8 + 3] = 2.0f;  // one pixel of block (2, 2)
  const reference::Settings settings{8, 18};
  const auto grid = RunFrame(image, settings, ORBIQ::LUMISK_FOOTPRINT_BLOCK).grid;
  // Only that block spreads its pixels separately.
  const auto expected = reference::Accumulate(image, settings, ORBIQ::LUMISK_FOOTPRINT_BLOCK);
  gpu::ExpectGridMatches(grid, expected);

  // Raising that pixel just above 2 lets its block merge. The grid must then differ, or the match
  // above would not show that the threshold is strict.
  reference::Image mergedEverywhere = image;
  mergedEverywhere.coc[2 * 8 + 3] = 2.001f;
  const auto merged =
      reference::Accumulate(mergedEverywhere, settings, ORBIQ::LUMISK_FOOTPRINT_BLOCK);
  EXPECT_FALSE(SameInterior(grid, merged.sums, merged.width));
}

TEST(Block, WithoutMergedBlocksEqualsTheTentVariantBitForBit) {
  // Each 2x2 block starts at even coordinates, so giving that pixel a circle of 1.5 keeps every
  // block from merging, including the partial ones at the odd right and bottom edges.
  reference::Image image = test_images::Random(45, 31, 6.0f, 5);
  for (uint32_t y = 0; y < image.height; y += 2)
    for (uint32_t x = 0; x < image.width; x += 2) image.coc[y * image.width + x] = 1.5f;
  const reference::Settings settings{6, 16};
  const FrameResult block = RunFrame(image, settings, ORBIQ::LUMISK_FOOTPRINT_BLOCK);
  const FrameResult tent = RunFrame(image, settings, ORBIQ::LUMISK_FOOTPRINT_TENT);
  // Radius 6 gives a padding of 8, hence a grid 45 + 16 wide.
  EXPECT_TRUE(SameInterior(block.grid, tent.grid, 45 + 16));
  ASSERT_EQ(block.output.size(), tent.output.size());
  EXPECT_EQ(
      std::memcmp(block.output.data(), tent.output.data(), block.output.size() * sizeof(gpu::Rgba)),
      0);
}

struct OddCase {
  uint32_t width, height;
};

class BlockOddSizes : public testing::TestWithParam<OddCase> {};

// Every image pixel is spread exactly once: the total weight of an in-focus
// image is one unit per pixel, and every grid element matches the reference.
TEST_P(BlockOddSizes, SpreadEveryPixelOnceAndMatchReference) {
  const auto [width, height] = GetParam();
  const reference::Settings settings{4, 16};
  {
    const reference::Image sharp = test_images::Random(width, height, 0.9f, width + height);
    const FrameResult run = RunFrame(sharp, settings, ORBIQ::LUMISK_FOOTPRINT_BLOCK);
    // The grid is 12 wider than the image, from a padding of 6 on both sides. One unit is 2^16 =
    // 65536, so 17 x 17 pixels must total 18939904. A pixel skipped or spread twice at an odd edge
    // would shift that by one unit.
    EXPECT_EQ(InteriorWeight(run.grid, width + 12), int64_t{width} * height * 65536);
  }
  const reference::Image image = test_images::Random(width, height, 6.0f, width * height);
  const auto expected = reference::Accumulate(image, settings, ORBIQ::LUMISK_FOOTPRINT_BLOCK);
  gpu::ExpectGridMatches(RunFrame(image, settings, ORBIQ::LUMISK_FOOTPRINT_BLOCK).grid, expected);
}

// With an odd side the last 2x2 blocks lie partly outside the image, and in the one-pixel cases
// this holds for every block. 30 x 20 is the even case for comparison.
INSTANTIATE_TEST_SUITE_P(Sizes, BlockOddSizes,
                         testing::Values(OddCase{1, 1}, OddCase{17, 17}, OddCase{33, 9},
                                         OddCase{9, 33}, OddCase{1, 16}, OddCase{16, 1},
                                         OddCase{30, 20}),
                         test_images::SizeName<OddCase>);

}  // namespace
