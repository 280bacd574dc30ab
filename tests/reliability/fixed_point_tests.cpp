// The fixed-point scale: exponents outside 0..31 act as the nearest end of
// that range, and colours up to 10^6 with a scale that keeps the sums inside
// int32, or int64 for 64-bit sums, give a finite image that matches the CPU
// model.
#include <cmath>
#include <limits>

#include "case_names.h"
#include "images.h"
#include "scene_test.h"

namespace reliability {
namespace {

using kit::Footprint;

struct ExponentCase {
  const char* name;
  int32_t exponent;
  int32_t actsAs;
};

class ScaleExponent : public SceneTest,
                      public ::testing::WithParamInterface<std::tuple<ExponentCase, Footprint>> {};

TEST_P(ScaleExponent, OutsideTheRangeIsClamped) {
  const auto& [c, footprint] = GetParam();
  Load(RandomImage(21, 15, 4.0f, 6.0f, 3), 5, c.exponent);
  MakeReady();
  const auto output = Frame(footprint, desc());
  ExpectImageOnly(output, 21, 15);
  ORBIQ::LUMISK_DESC clamped = desc();
  clamped.scaleExponent = c.actsAs;
  ExpectBitIdentical(output, Frame(footprint, clamped));
}

const ExponentCase kExponents[] = {
    {"MinusOne", -1, 0},
    {"Smallest", std::numeric_limits<int32_t>::min(), 0},
    {"ThirtyTwo", 32, 31},
    {"Largest", std::numeric_limits<int32_t>::max(), 31},
};

INSTANTIATE_TEST_SUITE_P(Exponents, ScaleExponent,
                         ::testing::Combine(::testing::ValuesIn(kExponents),
                                            ::testing::ValuesIn(kit::AllFootprints())),
                         CaseAndFootprintName());

// GPU division, logarithm and exponential may each be an ulp or two off.
constexpr float kTolerance = 2e-5f;
constexpr float kBrightest = 1e6f;

constexpr uint32_t kHdrRadius = 4;

// The largest exponent whose sums stay inside largestSum for colours up to
// kBrightest: wherever it overlaps an element, the class of pixels of one
// radius c adds at most the scale in weight (a tent's footprint sums to the
// scale) or 2c + 1 times it (a box's sum grows with its side).
int32_t SuitableExponent(Footprint footprint, double largestSum) {
  double weight = 0;
  for (uint32_t c = 0; c <= kHdrRadius; ++c)
    weight += footprint == ORBIQ::LUMISK_FOOTPRINT_BOX ? 2 * c + 1 : 1;
  return static_cast<int32_t>(std::floor(std::log2(largestSum / (kBrightest * weight))));
}

// Colours up to kBrightest, one pixel in seven at kBrightest itself, at the
// largest exponent whose sums cannot overflow at the precision.
class HighDynamicRangeTest : public SceneTest {
 protected:
  static constexpr uint32_t kWidth = 30, kHeight = 22;

  void ExpectFiniteAndAsTheModelSays(Footprint footprint, ORBIQ::LUMISK_PRECISION precision) {
    const bool sums64 = precision == ORBIQ::LUMISK_PRECISION_64;
    const double largestSum = sums64 ? double(INT64_MAX) : double(INT32_MAX);
    const reference::Settings settings{kHdrRadius, SuitableExponent(footprint, largestSum)};
    reference::Image image = RandomImage(kWidth, kHeight, kBrightest, kHdrRadius + 0.99f, 17);
    for (size_t i = 0; i < image.color.size(); i += 7)
      image.color[i] = {kBrightest, kBrightest, kBrightest, 1.0f};
    Load(image, settings.maxRadius, settings.scaleExponent);
    std::vector<Rgba> output;
    if (sums64) {
      const auto options = kit::OptionsFor(footprint, precision, ORBIQ::LUMISK_ENCODING_GAMMA);
      MakeReady(options);
      output = Frame(options, desc());
    } else {
      MakeReady();
      output = Frame(footprint, desc());
    }
    ExpectImageOnly(output, kWidth, kHeight);
    if (sums64)
      ExpectAsTheModelSays(output, reference::Accumulate64(image, settings, footprint));
    else
      ExpectAsTheModelSays(output, reference::Accumulate(image, settings, footprint));
  }

 private:
  template <typename Grid>
  void ExpectAsTheModelSays(const std::vector<Rgba>& output, const Grid& grid) {
    const auto expected = reference::Resolve(grid, kWidth, kHeight);
    int differing = 0, bright = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) {
        const Rgba& got = output[size_t{y} * (kWidth + kMargin) + x];
        bright += got[0] > 1.0f;
        if (grid.ambiguous[(y + grid.padding) * grid.width + x + grid.padding]) continue;
        const auto& want = expected[size_t{y} * kWidth + x];
        for (int k = 0; k < 4; ++k)
          if (std::fabs(got[k] - want[k]) > kTolerance * std::fmax(1.0f, std::fabs(want[k])) &&
              ++differing <= 5)
            ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << k << ": " << got[k]
                          << ", model " << want[k];
      }
    // A scale too small for the footprints would round every weight to 0 and
    // leave a black image, which is finite too.
    EXPECT_GT(bright, static_cast<int>(kWidth * kHeight / 2));
  }
};

class HighDynamicRange : public HighDynamicRangeTest,
                         public ::testing::WithParamInterface<Footprint> {};

TEST_P(HighDynamicRange, FiniteAndAsTheModelSays) {
  ExpectFiniteAndAsTheModelSays(GetParam(), ORBIQ::LUMISK_PRECISION_32);
}

// 64-bit sums take colours up to 10^6 at exponents some 32 above those that
// 32-bit sums allow.
class HighDynamicRange64 : public HighDynamicRangeTest,
                           public ::testing::WithParamInterface<Footprint> {};

TEST_P(HighDynamicRange64, FiniteAndAsTheModelSays) {
  ExpectFiniteAndAsTheModelSays(GetParam(), ORBIQ::LUMISK_PRECISION_64);
}

INSTANTIATE_TEST_SUITE_P(Variants, HighDynamicRange64, ::testing::ValuesIn(kit::AllFootprints()),
                         FootprintOnlyName());

INSTANTIATE_TEST_SUITE_P(Variants, HighDynamicRange, ::testing::ValuesIn(kit::AllFootprints()),
                         FootprintOnlyName());

}  // namespace
}  // namespace reliability
