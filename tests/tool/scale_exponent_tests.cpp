// The fixed-point scale: the worst-case sums it is chosen by, checked against
// the independent CPU model of the effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "reference_dof.h"
#include "scale_exponent.h"

namespace {

constexpr double kInt32Max = 2147483647.0;
constexpr double kInt64Max = 9223372036854775807.0;
// The most a 64-bit kernel lets one pixel's fixed-point value be (kernels/spread.hlsli).
constexpr double kLargestValue64 = 2305843009213693952.0 - 137438953472.0;  // 2^61 - 2^37

ORBIQ::SumBounds Bounds(kit::Footprint footprint, ORBIQ::LUMISK_PRECISION precision,
                        uint32_t maxRadius, double brightest) {
  return {footprint, precision, ORBIQ::RadiiUpTo(maxRadius), maxRadius, brightest};
}

// The red sum at the centre of a (2r + 1)-wide image whose only red pixel,
// of brightness m, sits at offset (a, b) with coc c; black pixels add no red.
int64_t RedAtCentre(kit::Footprint footprint, uint32_t r, float m, int32_t e, int a, int b, float c,
                    uint32_t imageRow = 0) {
  const uint32_t side = 2 * r + 1;
  reference::Image image;
  image.width = image.height = side;
  image.color.assign(size_t{side} * side, {0.0f, 0.0f, 0.0f, 1.0f});
  image.coc.assign(size_t{side} * side, 0.0f);
  const size_t pixel = size_t(int(r) + b) * side + size_t(int(r) + a);
  image.color[pixel] = {m, 0.0f, 0.0f, 1.0f};
  image.coc[pixel] = c;
  reference::Settings settings{r, e};
  settings.imageRow = imageRow;
  const reference::Grid grid = reference::Accumulate(image, settings, footprint);
  return grid.At(r + grid.padding, r + grid.padding)[0];
}

// Each neighbour takes the coc that adds most to the centre: any whole
// radius, and for a footprint that blends radii the fractions between them.
// The bound is what they add, from above and from below: exact but for
// single-precision values where one value a pixel rounds, and within a unit
// an offset (half a unit for each of its two values) where a pixel blends two.
// A polygon's snapped shape changes with the row: each neighbour also takes
// the row that adds most, and the bound, which takes every row at once (the
// pixels a row's polygon may hold, over the fewest any row's has), is within
// twice what they add.
TEST(ScaleExponent, WorstCaseSumIsWhatTheMostHarmfulNeighboursAdd) {
  for (kit::Footprint footprint : kit::AllFootprints())
    for (uint32_t r : {0u, 1u, 3u, 6u}) {
      const float m = 3.3f;
      const int32_t e = 14;
      const bool blends = kit::EntryFor(footprint).info.blendsRadii;
      const bool rows = kit::EntryFor(footprint).info.takesBlades;
      const std::vector<uint32_t> imageRows =
          rows ? std::vector<uint32_t>{0, 1, 2, 5, 11, 1000} : std::vector<uint32_t>{0};
      constexpr int kFractions = 16;
      double expected = 0.0, offsets = 0.0;
      for (int b = -int(r); b <= int(r); ++b)
        for (int a = -int(r); a <= int(r); ++a) {
          int64_t most = 0;
          for (int c = 0; c <= int(r); ++c)
            for (int k = 0; k < (blends && c < int(r) ? kFractions : 1); ++k)
              for (uint32_t imageRow : imageRows)
                most =
                    std::max(most, RedAtCentre(footprint, r, m, e, a, b,
                                               float(c) + float(k) / float(kFractions), imageRow));
          expected += double(most);
          offsets += most > 0 ? 1.0 : 0.0;
        }
      const double bound =
          ORBIQ::WorstCaseSum(Bounds(footprint, ORBIQ::LUMISK_PRECISION_32, r, m), e);
      SCOPED_TRACE(testing::Message() << kit::NameOf(footprint) << " radius " << r);
      EXPECT_GE(bound, expected * (1.0 - 1e-6));
      EXPECT_LE(bound, rows     ? 2.0 * expected
                       : blends ? expected + offsets
                                : expected * (1.0 + 1e-6));
    }
}

struct Scene {
  kit::Footprint footprint;
  uint32_t maxRadius;
  double brightest;
};

const Scene kScenes[] = {
    {ORBIQ::LUMISK_FOOTPRINT_OCTAGON, 0, 1.0},  {ORBIQ::LUMISK_FOOTPRINT_OCTAGON, 16, 1.0},
    {ORBIQ::LUMISK_FOOTPRINT_OCTAGON, 64, 1.0}, {ORBIQ::LUMISK_FOOTPRINT_OCTAGON, 64, 1e6},
    {ORBIQ::LUMISK_FOOTPRINT_TENT, 0, 1.0},     {ORBIQ::LUMISK_FOOTPRINT_TENT, 8, 1.0},
    {ORBIQ::LUMISK_FOOTPRINT_TENT, 64, 1.0},    {ORBIQ::LUMISK_FOOTPRINT_TENT, 24, 14.0},
    {ORBIQ::LUMISK_FOOTPRINT_TENT, 64, 5000.0}, {ORBIQ::LUMISK_FOOTPRINT_BOX, 0, 1.0},
    {ORBIQ::LUMISK_FOOTPRINT_BOX, 16, 1.0},     {ORBIQ::LUMISK_FOOTPRINT_BOX, 64, 40.0},
    {ORBIQ::LUMISK_FOOTPRINT_BLOCK, 32, 2.5},   {ORBIQ::LUMISK_FOOTPRINT_BLOCK, 2, 1e6},
    {ORBIQ::LUMISK_FOOTPRINT_TENT, 4, 3e9},     {ORBIQ::LUMISK_FOOTPRINT_TENT, 12, 1e6},
    {ORBIQ::LUMISK_FOOTPRINT_BOX, 3, 1e18},
};

constexpr ORBIQ::LUMISK_PRECISION kPrecisions[] = {ORBIQ::LUMISK_PRECISION_32,
                                                   ORBIQ::LUMISK_PRECISION_64};

// What the kernels can hold without wrapping or saturating, from the bound
// and the largest single value, apart from the code under test.
bool Fits(const ORBIQ::SumBounds& bounds, int32_t e) {
  const bool wide = bounds.precision == ORBIQ::LUMISK_PRECISION_64;
  return ORBIQ::WorstCaseSum(bounds, e) * (1.0 + 1e-6) <= (wide ? kInt64Max : kInt32Max) &&
         ORBIQ::LargestValue(bounds, e) * (1.0 + 1e-6) <= (wide ? kLargestValue64 : kInt32Max);
}

TEST(ScaleExponent, ChoiceIsTheLargestExponentWhoseSumsAndValuesFit) {
  for (ORBIQ::LUMISK_PRECISION precision : kPrecisions)
    for (const Scene& s : kScenes) {
      const auto bounds = Bounds(s.footprint, precision, s.maxRadius, s.brightest);
      const auto choice = ORBIQ::ChooseScaleExponent(bounds);
      SCOPED_TRACE(testing::Message() << kit::NameOf(s.footprint) << " radius " << s.maxRadius
                                      << " brightest " << s.brightest << " at " << precision);
      EXPECT_GE(choice.exponent, 0);
      EXPECT_LE(choice.exponent, ORBIQ::LargestScaleExponent(precision));
      EXPECT_EQ(choice.cannotOverflow, Fits(bounds, choice.exponent));
      // Only an image too bright for any exponent gets one that may overflow: 0.
      if (!choice.cannotOverflow) {
        EXPECT_EQ(choice.exponent, 0);
      }
      if (choice.exponent < ORBIQ::LargestScaleExponent(precision)) {
        EXPECT_FALSE(Fits(bounds, choice.exponent + 1));
      }
    }
}

TEST(ScaleExponent, SixtyFourBitsGiveEveryImageMoreExponentThanThirtyTwo) {
  for (const Scene& s : kScenes) {
    const auto narrow = ORBIQ::ChooseScaleExponent(
        Bounds(s.footprint, ORBIQ::LUMISK_PRECISION_32, s.maxRadius, s.brightest));
    const auto wide = ORBIQ::ChooseScaleExponent(
        Bounds(s.footprint, ORBIQ::LUMISK_PRECISION_64, s.maxRadius, s.brightest));
    if (narrow.cannotOverflow) {
      // The values saturate two bits below the sums' limit at 64 bits: at least 30 more.
      EXPECT_GE(wide.exponent, std::min(narrow.exponent + 30, 62))
          << s.maxRadius << " " << s.brightest;
    }
  }
}

TEST(ScaleExponent, ASharpImageAtSixtyFourBitsStopsWhereItsValuesWouldSaturate) {
  // Radius 0 only: a sum is one pixel's value, which the kernels saturate
  // at 2^61 - 2^37 although the sums could take 2^63 - 1.
  for (double brightest : {1.0, 3.0, 1e6}) {
    ORBIQ::SumBounds bounds;
    bounds.precision = ORBIQ::LUMISK_PRECISION_64;
    bounds.radii.set(0);
    bounds.brightest = brightest;
    const int32_t e = ORBIQ::ChooseScaleExponent(bounds).exponent;
    EXPECT_LE(brightest * std::ldexp(1.0, e), kLargestValue64) << brightest;
    EXPECT_GT(brightest * std::ldexp(1.0, e + 1), kLargestValue64) << brightest;
    EXPECT_LE(ORBIQ::WorstCaseSum(bounds, e + 1), kInt64Max) << brightest;
  }
}

TEST(ScaleExponent, TheFramesOwnRadiiAllowNoLessThanEveryRadiusUpToTheLargest) {
  // A frame blurred only by radius 20 (and 21) cannot reach the sums of one
  // whose sharp pixels sit beside the blurred ones.
  for (ORBIQ::LUMISK_PRECISION precision : kPrecisions)
    for (kit::Footprint footprint : kit::AllFootprints()) {
      ORBIQ::SumBounds own{footprint, precision, {}, 21, 300.0};
      own.radii.set(20).set(21);
      const auto every = Bounds(footprint, precision, 21, 300.0);
      const int32_t e = ORBIQ::ChooseScaleExponent(every).exponent;
      EXPECT_LT(ORBIQ::WorstCaseSum(own, e), ORBIQ::WorstCaseSum(every, e));
      EXPECT_GE(ORBIQ::ChooseScaleExponent(own).exponent, e) << kit::NameOf(footprint);
    }
}

TEST(ScaleExponent, HeadroomIsUnderABitWhereTheSumsStopTheChoice) {
  int sumsBound = 0;
  for (ORBIQ::LUMISK_PRECISION precision : kPrecisions)
    for (const Scene& s : kScenes) {
      const auto bounds = Bounds(s.footprint, precision, s.maxRadius, s.brightest);
      const auto choice = ORBIQ::ChooseScaleExponent(bounds);
      const double headroom = ORBIQ::HeadroomBits(bounds, choice.exponent);
      SCOPED_TRACE(testing::Message() << kit::NameOf(s.footprint) << " radius " << s.maxRadius
                                      << " brightest " << s.brightest << " at " << precision);
      if (!choice.cannotOverflow) continue;
      EXPECT_GE(headroom, 0.0);
      // Doubling the scale doubles the sums: where that is what overflows,
      // less than one bit (and a little for rounding) was left.
      const bool largest = choice.exponent == ORBIQ::LargestScaleExponent(precision);
      if (!largest && ORBIQ::WorstCaseSum(bounds, choice.exponent + 1) * (1.0 + 1e-6) >
                          ORBIQ::LargestSum(precision)) {
        EXPECT_LT(headroom, 1.01);
        ++sumsBound;
      }
    }
  EXPECT_GT(sumsBound, 4);  // the table does reach that case
}

TEST(ScaleExponent, ABrighterImageOrAWiderRadiusNeverRaisesIt) {
  for (ORBIQ::LUMISK_PRECISION precision : kPrecisions)
    for (kit::Footprint footprint : {ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_FOOTPRINT_BOX}) {
      int32_t previous = ORBIQ::LargestScaleExponent(precision);
      for (double brightest : {1.0, 4.0, 100.0, 1e4}) {
        const int32_t e =
            ORBIQ::ChooseScaleExponent(Bounds(footprint, precision, 16, brightest)).exponent;
        EXPECT_LE(e, previous) << brightest;
        previous = e;
      }
      previous = ORBIQ::LargestScaleExponent(precision);
      for (uint32_t r : {0u, 2u, 9u, 30u, 64u}) {
        const int32_t e = ORBIQ::ChooseScaleExponent(Bounds(footprint, precision, r, 2.0)).exponent;
        EXPECT_LE(e, previous) << r;
        previous = e;
      }
    }
}

TEST(ScaleExponent, FaintestWeightIsTheRimOfTheWidestFootprint) {
  for (kit::Footprint footprint : {ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_FOOTPRINT_BOX})
    for (uint32_t r : {1u, 7u, 20u})
      for (int32_t e : {8, 16, 24}) {
        // A white pixel of radius r alone in a black image of coc 0: its own rim
        // element at (r, r) off the centre gets its weight V times the rim's t(r)^2 = 1.
        const uint32_t side = 2 * r + 1;
        reference::Image image;
        image.width = image.height = side;
        image.color.assign(size_t{side} * side, {0.0f, 0.0f, 0.0f, 1.0f});
        image.coc.assign(size_t{side} * side, 0.0f);
        image.color[size_t{r} * side + r] = {1.0f, 1.0f, 1.0f, 1.0f};
        image.coc[size_t{r} * side + r] = r + 0.5f;
        const auto grid = reference::Accumulate(image, {r, e}, footprint);
        // Red, not weight: the black pixels of coc 0 add weight to every element.
        ORBIQ::SumBounds bounds;
        bounds.footprint = footprint;
        bounds.maxRadius = r;
        EXPECT_EQ(ORBIQ::FaintestWeight(bounds, e), grid.At(grid.padding, grid.padding)[0])
            << kit::NameOf(footprint) << " radius " << r << " exponent " << e;
      }
}

TEST(ScaleExponent, BrightestChannelIgnoresNonFiniteValuesAndSign) {
  lumisk_tool::RgbaImage image(2, 2);
  const float inf = std::numeric_limits<float>::infinity();
  image.pixels = {{0.5f, 0.2f, 0.1f, 1.0f},
                  {-7.5f, 0.0f, 0.0f, 1.0f},
                  {std::nanf(""), inf, 3.0f, 1.0f},
                  {0.0f, 0.0f, 0.0f, 99.0f}};  // alpha is not a colour channel
  EXPECT_EQ(lumisk_tool::BrightestChannel(image), 7.5);
  lumisk_tool::RgbaImage dim(1, 1);
  dim.pixels = {{0.25f, 0.5f, 0.125f, 1.0f}};
  EXPECT_EQ(lumisk_tool::BrightestChannel(dim), 1.0);  // the weight channel's 1 still counts
}

// Alpha blurred with the colour is one more channel of the library's sums.
TEST(ScaleExponent, BrightestChannelCountsAlphaWhereTheColourHasIt) {
  lumisk_tool::RgbaImage image(2, 1);
  image.pixels = {{0.5f, 0.2f, 0.1f, 1.0f}, {0.0f, 0.0f, 0.0f, -99.0f}};
  EXPECT_EQ(lumisk_tool::BrightestChannel(image), 1.0);
  image.storage.alpha = true;
  EXPECT_EQ(lumisk_tool::BrightestChannel(image), 99.0);
}

}  // namespace
