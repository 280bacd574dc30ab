// The fixed-point scale: exponents outside 0..31 act as the nearest end of
// that range, and colours up to 10^6 with a scale that keeps the sums inside
// int32 give a finite image that matches the CPU model.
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

// The largest exponent whose sums stay inside int32 for colours up to
// kBrightest: wherever it overlaps an element, the class of pixels of one
// radius c adds at most the scale in weight (a tent's footprint sums to the
// scale) or 2c + 1 times it (a box's sum grows with its side).
int32_t SuitableExponent(Footprint footprint) {
  double weight = 0;
  for (uint32_t c = 0; c <= kHdrRadius; ++c)
    weight += footprint == ORBIQ::LUMISK_FOOTPRINT_BOX ? 2 * c + 1 : 1;
  return static_cast<int32_t>(std::floor(std::log2(INT32_MAX / (kBrightest * weight))));
}

class HighDynamicRange : public SceneTest, public ::testing::WithParamInterface<Footprint> {};

TEST_P(HighDynamicRange, FiniteAndAsTheModelSays) {
  constexpr uint32_t kWidth = 30, kHeight = 22;
  const reference::Settings settings{kHdrRadius, SuitableExponent(GetParam())};
  reference::Image image = RandomImage(kWidth, kHeight, kBrightest, kHdrRadius + 0.99f, 17);
  for (size_t i = 0; i < image.color.size(); i += 7)
    image.color[i] = {kBrightest, kBrightest, kBrightest, 1.0f};
  Load(image, settings.maxRadius, settings.scaleExponent);
  MakeReady();
  const auto output = Frame(GetParam(), desc());
  ExpectImageOnly(output, kWidth, kHeight);

  const auto grid = reference::Accumulate(image, settings, GetParam());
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

INSTANTIATE_TEST_SUITE_P(Variants, HighDynamicRange, ::testing::ValuesIn(kit::AllFootprints()),
                         FootprintOnlyName());

}  // namespace
}  // namespace reliability
