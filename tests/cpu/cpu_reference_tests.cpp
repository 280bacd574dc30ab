// The CPU engine against the independent reference, which adds every pixel's
// footprint directly, and its rounding against the library's nearbyint.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "cpu_arithmetic.h"
#include "cpu_blur.h"
#include "footprints.h"
#include "lumisk_cpu.h"
#include "reference_dof.h"

namespace {

// The same seed gives the same image on one standard library; the distributions may give other
// values on another. Colours run from -0.5 to 6, so negative and brighter than white values are
// both covered.
reference::Image RandomImage(uint32_t width, uint32_t height, float maxCoc, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> color(-0.5f, 6.0f), coc(0.0f, maxCoc);
  reference::Image image;
  image.width = width;
  image.height = height;
  for (uint32_t i = 0; i < width * height; ++i) {
    // Braces evaluate from left to right, so red, green and blue are drawn in a fixed order, and
    // the coc after them.
    image.color.push_back({color(random), color(random), color(random), 1.0f});
    image.coc.push_back(coc(random));
  }
  return image;
}

using Setting = std::tuple<kit::Footprint, ORBIQ::LUMISK_PRECISION>;

std::string FootprintAndPrecision(const testing::TestParamInfo<Setting>& param) {
  return std::string(kit::NameOf(std::get<0>(param.param))) +
         (std::get<1>(param.param) == ORBIQ::LUMISK_PRECISION_64 ? "64" : "32");
}

class CpuReferenceTest : public testing::TestWithParam<Setting> {};

// The reference rounds and divides as the kernels do, in single precision,
// so in linear light the two agree to the bit, fractional octagons and
// merged blocks included.
TEST_P(CpuReferenceTest, EqualsTheReferenceInLinearLight) {
  const auto& [footprint, precision] = GetParam();
  // The circles reach almost 7.9 while maxRadius is 7, so values above the limit are drawn too.
  const reference::Image image = RandomImage(29, 19, 7.9f, 3);
  const reference::Settings settings{7, precision == ORBIQ::LUMISK_PRECISION_64 ? 44 : 15};
  const auto expected =
      precision == ORBIQ::LUMISK_PRECISION_64
          ? reference::Resolve(reference::Accumulate64(image, settings, footprint), image.width,
                               image.height, ORBIQ::LUMISK_ENCODING_LINEAR)
          : reference::Resolve(reference::Accumulate(image, settings, footprint), image.width,
                               image.height, ORBIQ::LUMISK_ENCODING_LINEAR);
  const auto actual = cpu_test::CpuBlur(
      image, settings, kit::OptionsFor(footprint, precision, ORBIQ::LUMISK_ENCODING_LINEAR), 4);
  ASSERT_EQ(actual.size(), expected.size());
  int differing = 0;
  // Compares bytes, not values, so 0 and -0 count as different. Counting the pixels first gives
  // one failure with a total instead of up to 551.
  for (size_t i = 0; i < actual.size(); ++i)
    differing += std::memcmp(&actual[i], &expected[i], sizeof actual[i]) != 0;
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryFootprint, CpuReferenceTest,
                         testing::Combine(testing::ValuesIn(kit::AllFootprints()),
                                          testing::Values(ORBIQ::LUMISK_PRECISION_32,
                                                          ORBIQ::LUMISK_PRECISION_64)),
                         FootprintAndPrecision);

// Every float from 1/4 to 2^24 with a stride through its bits, the halves and
// their neighbours, and the values that are not numbers.
TEST(CpuArithmetic, RoundsAsNearbyintDoes) {
  // The ties must go to the even neighbour: 0.5 to 0, 1.5 to 2, -2.5 to -2. 8388607.5 is the last
  // float with a fraction; from 8388608, which is 2^23, every float is whole and must come back
  // unchanged.
  std::vector<float> values = {0.0f,
                               -0.0f,
                               0.5f,
                               -0.5f,
                               1.5f,
                               -2.5f,
                               8388607.5f,
                               8388608.0f,
                               16777215.0f,
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               3.4e38f,
                               -1e30f};
  // The bounds are the bit patterns of 0.25 and 2^24. Steps of 37 give about 5.9 million values
  // over 26 powers of two, and as 37 is odd, the low bits vary too.
  for (uint32_t bits = 0x3E800000u; bits <= 0x4B800000u; bits += 37) {
    values.push_back(ORBIQ::cpu::FloatOf(bits));
    values.push_back(-ORBIQ::cpu::FloatOf(bits));
  }
  // Runs through 0.5, 1.5, 3.5, 7.5 and so on to 8388607.5. The neighbours just below and above
  // each half must round down and up, whichever side the tie itself takes.
  for (float half = 0.5f; half < 8388608.0f; half = half * 2.0f + 0.5f)
    for (float v : {half, std::nextafter(half, 0.0f), std::nextafter(half, 1e30f)})
      values.push_back(v);
  int wrong = 0;
  for (float v : values) {
    const float rounded = ORBIQ::cpu::RoundToNearestEven(v);
    // nearbyint follows the current rounding mode, which is to nearest even unless a program
    // changes it.
    const float expected = std::nearbyint(v);
    // `wrong` grows only on a mismatch, and just the first four are printed, so a broken rounding
    // does not flood the log with millions of lines.
    if (std::memcmp(&rounded, &expected, sizeof rounded) != 0 && ++wrong < 5)
      ADD_FAILURE() << v << " rounds to " << rounded << ", not " << expected;
  }
  EXPECT_EQ(wrong, 0);
  // Tested apart from the others because a NaN has many bit patterns, and the byte comparison
  // would demand one of them.
  EXPECT_TRUE(std::isnan(ORBIQ::cpu::RoundToNearestEven(std::nanf(""))));
}

}  // namespace
