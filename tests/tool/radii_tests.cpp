// The radii the tool takes from a circle-of-confusion image.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "radii.h"

namespace {

lumisk_tool::ScalarImage Coc(std::vector<float> values) {
  lumisk_tool::ScalarImage image(static_cast<uint32_t>(values.size()), 1);
  image.values = std::move(values);
  return image;
}

// Dropping the fraction goes toward zero for both signs: -3.7 gives 3, where rounding down before
// taking the magnitude would give 4. NaN gives 0, and an infinity gives the limit itself.
TEST(Radii, SpreadRadiusTruncatesTheMagnitudeAndClampsIt) {
  const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
  const struct {
    float coc;
    uint32_t maxRadius;
    uint32_t radius;
  } cases[] = {{0.0f, 8, 0},   {0.99f, 8, 0}, {1.0f, 8, 1}, {-3.7f, 8, 3}, {8.5f, 8, 8},
               {200.0f, 8, 8}, {inf, 64, 64}, {-inf, 5, 5}, {nan, 64, 0},  {12.9f, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(lumisk_tool::SpreadRadius(c.coc, c.maxRadius), c.radius)
        << c.coc << " at " << c.maxRadius;
}

TEST(Radii, DefaultMaxRadiusIsTheLargestSpreadRadiusUpTo64) {
  // -9.9 truncates to 9 and beats 3.0, while the NaN counts as 0.
  EXPECT_EQ(lumisk_tool::DefaultMaxRadius(Coc({0.5f, -9.9f, 3.0f, std::nanf("")})), 9u);
  EXPECT_EQ(lumisk_tool::DefaultMaxRadius(Coc({1.0f, 300.0f})), 64u);
  EXPECT_EQ(lumisk_tool::DefaultMaxRadius(Coc({0.25f})), 0u);
}

TEST(Radii, FrameRadiiHoldEachRadiusAndTheNextOneUpWithinMaxRadius) {
  const struct {
    std::vector<float> coc;
    uint32_t maxRadius;
    std::vector<uint32_t> radii;
  } cases[] = {
      {{0.0f}, 64, {0, 1}},
      {{2.5f, -2.9f, 7.0f}, 64, {2, 3, 7, 8}},
      {{2.5f, 40.0f}, 6, {2, 3, 6}},  // 40 is clamped to 6, and 7 is beyond it
      {{std::nanf(""), 64.0f}, 64, {0, 1, 64}},
      {{5.0f}, 0, {0}},
  };
  for (const auto& c : cases) {
    // A radius is held once however many pixels take it: 2.5 and -2.9 both truncate to 2 and share
    // 2 and 3. With a limit of 0, 5.0 is clamped to 0 and the next radius, 1, is left out.
    ORBIQ::Radii expected;
    for (uint32_t r : c.radii) expected.set(r);
    EXPECT_EQ(lumisk_tool::FrameRadii(Coc(c.coc), c.maxRadius), expected)
        << "max radius " << c.maxRadius << ", first coc " << c.coc[0];
  }
}

}  // namespace
