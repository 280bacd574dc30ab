// The resolve at both precisions and in both encodings, against the
// reference: linear output is colour over weight with its sign, gamma output
// |colour over weight|^(1/2.2), and a pixel without weight is opaque black.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <tuple>

#include "gpu_frame.h"
#include "test_images.h"

namespace {

using kit::Footprint;
using ORBIQ::LUMISK_ENCODING;
using ORBIQ::LUMISK_PRECISION;

constexpr auto k32 = ORBIQ::LUMISK_PRECISION_32;
constexpr auto k64 = ORBIQ::LUMISK_PRECISION_64;
constexpr auto kLinear = ORBIQ::LUMISK_ENCODING_LINEAR;
constexpr auto kGamma = ORBIQ::LUMISK_ENCODING_GAMMA;

// GPU division, logarithm and exponential may each be an ulp or two off.
constexpr float kTolerance = 2e-5f;

std::vector<gpu::Rgba> GpuOutput(const reference::Image& image, const reference::Settings& settings,
                                 LUMISK_PRECISION precision, Footprint footprint,
                                 LUMISK_ENCODING encoding) {
  gpu::Frame frame;
  frame.Load(image, settings, precision);
  EXPECT_EQ(frame.Render(footprint, encoding), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  return frame.ReadOutput();
}

// The reference's output and which of its pixels it cannot be sure of.
struct Expected {
  std::vector<gpu::Rgba> pixels;
  std::vector<bool> ambiguous;
};

template <typename Grid>
Expected Resolved(const Grid& grid, const reference::Image& image, LUMISK_ENCODING encoding) {
  Expected expected{reference::Resolve(grid, image.width, image.height, encoding), {}};
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x)
      expected.ambiguous.push_back(
          grid.ambiguous[(y + grid.padding) * grid.width + x + grid.padding]);
  return expected;
}

Expected ReferenceOutput(const reference::Image& image, const reference::Settings& settings,
                         LUMISK_PRECISION precision, Footprint footprint,
                         LUMISK_ENCODING encoding) {
  if (precision == k64)
    return Resolved(reference::Accumulate64(image, settings, footprint), image, encoding);
  return Resolved(reference::Accumulate(image, settings, footprint), image, encoding);
}

void ExpectNear(const std::vector<gpu::Rgba>& actual, const Expected& expected, uint32_t width) {
  ASSERT_EQ(actual.size(), expected.pixels.size());
  int differing = 0;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (expected.ambiguous[i]) continue;
    for (int k = 0; k < 4; ++k) {
      const float want = expected.pixels[i][k];
      if (std::fabs(actual[i][k] - want) > kTolerance * std::fmax(1.0f, std::fabs(want)) &&
          ++differing <= 5)
        ADD_FAILURE() << "pixel (" << i % width << ", " << i / width << ") channel " << k << ": "
                      << actual[i][k] << ", reference " << want;
    }
  }
  EXPECT_EQ(differing, 0);
}

// In focus, every pixel's sums are its own fixed-point colour and the scale
// itself, so the linear output is the colour rounded to 2^-exponent, sign
// and all, exactly: the division by a power of two is exact. At 2^32 the
// weight's low word is 0 and only its high word tells it from no weight.
struct InFocusCase {
  const char* name;
  LUMISK_PRECISION precision;
  int32_t exponent;
};

class InFocusLinear : public testing::TestWithParam<InFocusCase> {};

TEST_P(InFocusLinear, IsTheColourRoundedToTheScale) {
  const InFocusCase& c = GetParam();
  const reference::Image image = test_images::Random(19, 11, 0.99f, 7);
  const auto output =
      GpuOutput(image, {2, c.exponent}, c.precision, ORBIQ::LUMISK_FOOTPRINT_TENT, kLinear);
  ASSERT_EQ(output.size(), image.color.size());
  const float scale = std::ldexp(1.0f, c.exponent);
  const auto rounded = [&](float v) {
    const float fixed = c.precision == k64 ? float(reference::RoundSaturated64(v * scale))
                                           : float(reference::SaturateToInt(v * scale));
    return fixed / scale;
  };
  for (size_t i = 0; i < output.size(); ++i) {
    const auto& in = image.color[i];
    ASSERT_EQ(output[i], (gpu::Rgba{rounded(in[0]), rounded(in[1]), rounded(in[2]), 1.0f}))
        << "pixel " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, InFocusLinear,
                         testing::Values(InFocusCase{"Sums32Scale16", k32, 16},
                                         InFocusCase{"Sums64Scale32", k64, 32},
                                         InFocusCase{"Sums64Scale52", k64, 52}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct ResolveCase {
  const char* name;
  LUMISK_PRECISION precision;
  LUMISK_ENCODING encoding;
  int32_t exponent;
};

class ResolvedFrames : public testing::TestWithParam<std::tuple<ResolveCase, Footprint>> {};

TEST_P(ResolvedFrames, MatchReference) {
  const auto& [c, footprint] = GetParam();
  // Colours in [-1.75, 2.5): some means are negative, which only linear output keeps.
  reference::Image image = test_images::Random(37, 29, 7.0f, 29);
  for (auto& pixel : image.color)
    for (int k = 0; k < 3; ++k) pixel[k] -= 1.5f;
  const reference::Settings settings{6, c.exponent};
  const Expected expected = ReferenceOutput(image, settings, c.precision, footprint, c.encoding);
  ExpectNear(GpuOutput(image, settings, c.precision, footprint, c.encoding), expected, image.width);
  int negative = 0;
  for (const auto& pixel : expected.pixels)
    negative += pixel[0] < 0 || pixel[1] < 0 || pixel[2] < 0;
  EXPECT_EQ(negative > 0, c.encoding == kLinear) << "negative means in the reference: " << negative;
}

const ResolveCase kResolveCases[] = {
    {"Gamma32", k32, kGamma, 16},
    {"Linear32", k32, kLinear, 16},
    {"Gamma64", k64, kGamma, 40},
    {"Linear64", k64, kLinear, 40},
};

INSTANTIATE_TEST_SUITE_P(Encodings, ResolvedFrames,
                         testing::Combine(testing::ValuesIn(kResolveCases),
                                          testing::ValuesIn(kit::AllFootprints())),
                         test_images::CaseAndFootprintName());

// Every footprint covers its own pixel's element, so no element of the image
// is left without a footprint; a weight of 0 comes from weights that round to
// nothing: scale 1 and a radius of at least 1.
class ZeroWeight : public testing::TestWithParam<std::tuple<LUMISK_PRECISION, Footprint>> {};

TEST_P(ZeroWeight, LinearGivesOpaqueBlack) {
  const auto& [precision, footprint] = GetParam();
  reference::Image image = test_images::Random(9, 9, 0.0f, 3);
  for (auto& c : image.coc) c = 2.5f;
  const reference::Settings settings{3, 0};
  const auto output = GpuOutput(image, settings, precision, footprint, kLinear);
  ASSERT_EQ(output.size(), image.color.size());
  for (size_t i = 0; i < output.size(); ++i)
    ASSERT_EQ(output[i], (gpu::Rgba{0.0f, 0.0f, 0.0f, 1.0f})) << "pixel " << i;
  EXPECT_EQ(ReferenceOutput(image, settings, precision, footprint, kLinear).pixels, output);
}

INSTANTIATE_TEST_SUITE_P(Precisions, ZeroWeight,
                         testing::Combine(testing::Values(k32, k64),
                                          testing::ValuesIn(kit::AllFootprints())),
                         [](const auto& testCase) {
                           return std::string(std::get<0>(testCase.param) == k64 ? "Sums64"
                                                                                 : "Sums32") +
                                  kit::NameOf(std::get<1>(testCase.param));
                         });

// Where the weight sum is a power of two, the linear output is the colour sum
// converted to a float once, rounded to nearest, and scaled exactly: so each
// 64-bit sum of some 40 significant bits must round as a single conversion
// would, its words and the bits below its top 32 included. At radius 3,
// (c + 1)^4 = 256 makes every interior tent element's weight exactly 2^40. (A
// box's weight is a multiple of 2^40 / 7 there; merged blocks of these
// colours are mostly ambiguous.)
TEST(PowerOfTwoWeight, LinearIsEachSumRoundedOnce) {
  // Colours over 24 binades, both signs: the small ones set the low bits of
  // the sums that the large ones carry far above 2^32, so that some sums sit
  // on a rounding tie of their top 32 bits with bits below them set.
  reference::Image image = test_images::Black(64, 48);
  std::mt19937 random(13);
  std::uniform_real_distribution<float> mantissa(-2.0f, 2.0f);
  std::uniform_int_distribution<int> binade(0, 24);
  for (auto& pixel : image.color)
    for (int k = 0; k < 3; ++k) pixel[k] = std::ldexp(mantissa(random), -binade(random));
  for (auto& c : image.coc) c = 3.5f;
  const reference::Settings settings{3, 40};
  const auto grid = reference::Accumulate64(image, settings, ORBIQ::LUMISK_FOOTPRINT_TENT);
  const auto expected = reference::Resolve(grid, image.width, image.height, kLinear);
  const auto output = GpuOutput(image, settings, k64, ORBIQ::LUMISK_FOOTPRINT_TENT, kLinear);
  ASSERT_EQ(output.size(), expected.size());
  int compared = 0, differing = 0;
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x) {
      const size_t element = (y + grid.padding) * grid.width + x + grid.padding;
      const uint64_t weight = static_cast<uint64_t>(grid.sums[element][3]);
      if (grid.ambiguous[element] || (weight & (weight - 1)) != 0) continue;
      ++compared;
      const size_t i = size_t{y} * image.width + x;
      if (output[i] != expected[i] && ++differing <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << output[i][0] << ' ' << output[i][1]
                      << ' ' << output[i][2] << ", reference " << expected[i][0] << ' '
                      << expected[i][1] << ' ' << expected[i][2];
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(compared, int(image.width * image.height / 4)) << "too few weights are powers of two";
}

}  // namespace
