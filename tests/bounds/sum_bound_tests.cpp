// The library's bounds on a frame's sums (src/sum_bounds.h) against frames
// built to reach them: every pixel near an element takes the circle of
// confusion that adds most there, by the independent reference, and the
// reference then sums the frame without wrapping. The bounds must hold, and
// the scale they choose must keep the sums within 2^31 - 1 or 2^63 - 1 and
// every value below the kernels' saturation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "footprints.h"
#include "precision.h"
#include "reference_dof.h"
#include "sum_bounds.h"

namespace {

using reference::Field;

struct BoundCase {
  std::vector<uint32_t> radii;
  uint32_t maxRadius;
  double brightest;
};

// Small radii show the rounding of each value; maxRadius beyond the radii
// makes the fill of near and far fields reach further than any footprint.
const BoundCase kCases[] = {
    {{0}, 2, 1.0},    {{0, 1, 2}, 4, 1.0}, {{1, 2}, 2, 1.0}, {{3, 4}, 6, 1.0},
    {{7, 8}, 8, 1.0}, {{0, 5}, 5, 1.0},    {{2}, 9, 1000.0}, {{4, 5, 6}, 6, 3.5},
};

ORBIQ::SumBounds BoundsFor(kit::Footprint footprint, ORBIQ::LUMISK_PRECISION precision,
                           ORBIQ::LUMISK_FIELDS fields, const BoundCase& c) {
  ORBIQ::SumBounds bounds;
  bounds.footprint = footprint;
  bounds.precision = precision;
  for (uint32_t r : c.radii) bounds.radii.set(r);
  bounds.maxRadius = c.maxRadius;
  bounds.brightest = c.brightest;
  bounds.fields = fields;
  return bounds;
}

// The circles of confusion a pixel of the case may have in the field: its
// whole radii, and for a footprint that blends a radius n + t between the
// footprints of n and n + 1, the fractions between two radii of the set.
std::vector<float> Cocs(kit::Footprint footprint, const BoundCase& c, bool near) {
  std::vector<float> cocs;
  for (uint32_t r : c.radii) {
    const bool blends = kit::EntryFor(footprint).info.blendsRadii &&
                        std::find(c.radii.begin(), c.radii.end(), r + 1) != c.radii.end();
    for (int step = 0; step < (blends ? 32 : 1); ++step) {
      const float radius = static_cast<float>(r) + static_cast<float>(step) / 32.0f;
      if (near && radius < 1.0f) continue;  // in front of the focus plane only from -1
      cocs.push_back(near ? -radius : radius);
    }
  }
  return cocs;
}

// What one pixel of that coc adds to the red sum of each element around it,
// by offset: its footprint in the grid of a frame of that pixel alone.
reference::Grid64 OnePixel(kit::Footprint footprint, float coc, const BoundCase& c, int32_t e,
                           Field field) {
  reference::Image image;
  image.width = image.height = 1;
  const float b = static_cast<float>(c.brightest);
  image.color = {{b, b, b, 1.0f}};
  image.coc = {coc};
  // A block of one pixel merges nothing: its tents are the tent footprint's.
  const kit::Footprint spread =
      footprint == ORBIQ::LUMISK_FOOTPRINT_BLOCK ? ORBIQ::LUMISK_FOOTPRINT_TENT : footprint;
  return reference::Accumulate64(image, {c.maxRadius, e}, spread, field);
}

// A frame whose centre element gathers the most: each pixel around it takes
// the coc whose footprint adds most at the centre.
reference::Image WorstFrame(kit::Footprint footprint, const BoundCase& c, int32_t e, bool near) {
  const std::vector<float> cocs = Cocs(footprint, c, near);
  const Field field = near ? Field::kNear : Field::kAll;
  std::vector<reference::Grid64> spreads;
  for (float coc : cocs) spreads.push_back(OnePixel(footprint, coc, c, e, field));

  const int reach = static_cast<int>(c.maxRadius) + 1;
  const uint32_t side = 2 * reach + 1;
  reference::Image image;
  image.width = image.height = side;
  const float b = static_cast<float>(c.brightest);
  image.color.assign(size_t{side} * side, {b, b, b, 1.0f});
  image.coc.assign(size_t{side} * side, cocs.front());
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      int64_t most = 0;
      for (size_t k = 0; k < cocs.size(); ++k) {
        const reference::Grid64& grid = spreads[k];
        const int64_t added = grid.At(grid.padding + dx, grid.padding + dy)[0];
        if (added <= most) continue;
        most = added;
        image.coc[size_t(dy + reach) * side + size_t(dx + reach)] = cocs[k];
      }
    }
  return image;
}

// The extremes of every grid a frame in those fields makes from the worst frames.
reference::Extremes WorstExtremes(kit::Footprint footprint, ORBIQ::LUMISK_PRECISION precision,
                                  ORBIQ::LUMISK_FIELDS fields, const BoundCase& c, int32_t e) {
  const reference::Settings settings{c.maxRadius, e};
  if (fields == ORBIQ::LUMISK_FIELDS_SINGLE)
    return reference::ExactExtremes(WorstFrame(footprint, c, e, false), settings, footprint,
                                    Field::kAll, precision);
  const reference::Image far = WorstFrame(footprint, c, e, false);
  const reference::Extremes grids[] = {
      reference::ExactExtremes(far, settings, footprint, Field::kFar, precision),
      reference::ExactExtremes(far, settings, footprint, Field::kFill, precision),
      // No near pixel has a radius below 1.
      Cocs(footprint, c, true).empty()
          ? reference::Extremes{}
          : reference::ExactExtremes(WorstFrame(footprint, c, e, true), settings, footprint,
                                     Field::kNear, precision),
  };
  reference::Extremes most;
  for (const reference::Extremes& grid : grids) {
    most.largestSum = std::max(most.largestSum, grid.largestSum);
    most.largestValue = std::max(most.largestValue, grid.largestValue);
  }
  return most;
}

// The kernels form each value in single precision, which the bounds allow for
// with this relative margin.
constexpr long double kMargin = 1.0L + 1e-6L;

constexpr long double LargestExactSum(ORBIQ::LUMISK_PRECISION precision) {
  return precision == ORBIQ::LUMISK_PRECISION_64 ? 9223372036854775807.0L : 2147483647.0L;
}

constexpr long double Saturation(ORBIQ::LUMISK_PRECISION precision) {
  return precision == ORBIQ::LUMISK_PRECISION_64 ? 2305843009213693952.0L - 137438953472.0L
                                                 : 2147483647.0L;
}

struct Setting {
  kit::Footprint footprint;
  ORBIQ::LUMISK_PRECISION precision;
  ORBIQ::LUMISK_FIELDS fields;
};

std::vector<Setting> EverySetting() {
  std::vector<Setting> settings;
  for (kit::Footprint footprint : kit::AllFootprints())
    for (ORBIQ::LUMISK_PRECISION precision :
         {ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_PRECISION_64})
      for (ORBIQ::LUMISK_FIELDS fields :
           {ORBIQ::LUMISK_FIELDS_SINGLE, ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR})
        settings.push_back({footprint, precision, fields});
  return settings;
}

std::string Name(const testing::TestParamInfo<Setting>& info) {
  return std::string(kit::NameOf(info.param.footprint)) +
         (info.param.precision == ORBIQ::LUMISK_PRECISION_64 ? "64" : "32") +
         (info.param.fields == ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR ? "InFields" : "");
}

class SumBoundTest : public testing::TestWithParam<Setting> {};

TEST_P(SumBoundTest, HoldsForTheFramesThatReachIt) {
  const Setting& s = GetParam();
  for (const BoundCase& c : kCases)
    // Exponents whose values are a few units, where rounding shows, up to
    // those that fill the sums.
    for (int32_t e = 0; e <= ORBIQ::LargestScaleExponent(s.precision); e += e < 12 ? 1 : 7) {
      const ORBIQ::SumBounds bounds = BoundsFor(s.footprint, s.precision, s.fields, c);
      const reference::Extremes exact = WorstExtremes(s.footprint, s.precision, s.fields, c, e);
      const std::string where = "radii from " + std::to_string(c.radii.front()) + ", max radius " +
                                std::to_string(c.maxRadius) + ", brightest " +
                                std::to_string(c.brightest) + ", exponent " + std::to_string(e);
      EXPECT_LE(exact.largestSum, ORBIQ::WorstCaseSum(bounds, e) * kMargin) << where;
      EXPECT_LE(exact.largestValue, ORBIQ::LargestValue(bounds, e) * kMargin) << where;
    }
}

TEST_P(SumBoundTest, TheChosenScaleKeepsEverySumAndValueInRange) {
  const Setting& s = GetParam();
  for (const BoundCase& c : kCases)
    for (double brightest : {c.brightest, 6.0e4, 3.0e17}) {
      BoundCase bright = c;
      bright.brightest = brightest;
      const ORBIQ::SumBounds bounds = BoundsFor(s.footprint, s.precision, s.fields, bright);
      const ORBIQ::ScaleChoice choice = ORBIQ::ChooseScaleExponent(bounds);
      if (!choice.cannotOverflow) continue;  // 3e17 overflows 32 bits at any scale
      const reference::Extremes exact =
          WorstExtremes(s.footprint, s.precision, s.fields, bright, choice.exponent);
      const std::string where = "brightest " + std::to_string(brightest) + ", exponent " +
                                std::to_string(choice.exponent);
      EXPECT_LE(exact.largestSum, LargestExactSum(s.precision)) << where;
      EXPECT_LE(exact.largestValue, Saturation(s.precision)) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFootprint, SumBoundTest, testing::ValuesIn(EverySetting()), Name);

}  // namespace
