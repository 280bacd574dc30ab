// With occlusion, a far pixel spreads its footprint cut on each side but
// keeps the uncut value. Every offset of a cut footprint then adds either
// what the uncut one adds there or nothing, so the bounds on a frame's sums
// and values (src/sum_bounds.h), taken over uncut footprints, still hold.
// The cut footprints here come from their definition; the kernels are held
// to the same definition in tests/kernels/occlusion_tests.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "cut_footprint.h"
#include "footprint.h"
#include "footprints.h"
#include "precision.h"
#include "sum_bounds.h"

namespace {

using reference::Cuts;
using reference::kNoCut;
constexpr uint32_t kMaxRadius = 64;

// The kernels form each value in single precision, which the bounds allow for
// with this relative margin.
constexpr double kMargin = 1.0 + 1e-6;
constexpr int kSide =
    2 * int(kMaxRadius) + 3;  // every offset a footprint of kMaxRadius + 1 reaches

// What a pixel adds at each offset (dx, dy), at index (dy + reach) kSide + dx + reach.
class Offsets {
 public:
  Offsets() : values_(size_t(kSide) * kSide, 0) {}
  int64_t& at(int dx, int dy) { return values_[size_t(dy + kReach) * kSide + size_t(dx + kReach)]; }
  int64_t at(int dx, int dy) const {
    return values_[size_t(dy + kReach) * kSide + size_t(dx + kReach)];
  }
  // Calls visit(dx, dy, value) for every offset adding something.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (int dy = -kReach; dy <= kReach; ++dy)
      for (int dx = -kReach; dx <= kReach; ++dx)
        if (at(dx, dy) != 0) visit(dx, dy, at(dx, dy));
  }

 private:
  static constexpr int kReach = kSide / 2;
  std::vector<int64_t> values_;
};

Offsets Added(kit::Footprint footprint, float coc, const Cuts& cuts, float scale) {
  Offsets added;
  reference::ForEachCutOffset(footprint, coc, 1.0f, cuts, kMaxRadius, scale,
                              [&](int dx, int dy, int64_t value) { added.at(dx, dy) += value; });
  return added;
}

// The cuts a pixel of radius up to `extent` on each side may take: none,
// each side alone at every cut, some with roundings either side of a half,
// and a few on all four sides at once.
std::vector<Cuts> CutsFor(int extent, std::mt19937& random) {
  std::vector<Cuts> cuts = {{kNoCut, kNoCut, kNoCut, kNoCut}};
  for (int side = 0; side < 4; ++side)
    for (int cut = 0; cut <= extent; ++cut) {
      Cuts one = {kNoCut, kNoCut, kNoCut, kNoCut};
      one[side] = float(cut) + (cut % 3 == 1 ? 0.49f : cut % 3 == 2 ? 0.51f : 0.0f);
      cuts.push_back(one);
    }
  std::uniform_real_distribution<float> any(0.0f, float(extent) + 1.0f);
  for (int i = 0; i < 8; ++i) cuts.push_back({any(random), any(random), any(random), any(random)});
  return cuts;
}

class CutBoundTest : public testing::TestWithParam<kit::Footprint> {};

// Every whole radius 0 to 64, a blending footprint's also part way to the
// next, at exponents where rounding shows and where values are large.
TEST_P(CutBoundTest, ACutFootprintAddsNoMoreThanTheUncutOneAtAnyOffset) {
  const kit::Footprint footprint = GetParam();
  const bool blends = kit::EntryFor(footprint).info.blendsRadii;
  const ORBIQ::Footprint& bounds = *ORBIQ::FootprintFor(footprint);
  std::mt19937 random(11);
  for (int32_t e : {0, 40}) {
    const float scale = ORBIQ::ScaleFactor(e, ORBIQ::LUMISK_PRECISION_64);
    for (uint32_t n = 0; n <= kMaxRadius; ++n) {
      ORBIQ::Radii radii;
      radii.set(n);
      if (blends && n < kMaxRadius) radii.set(n + 1);
      const int extent = bounds.cutExtent(float(std::min(n + 1, kMaxRadius)));
      const std::vector<Cuts> cuts = CutsFor(extent, random);
      for (float t : {0.0f, 0.5f, 0.97f}) {
        if (t > 0.0f && !(blends && n < kMaxRadius)) continue;
        const float coc = float(n) + t;
        const Offsets uncut = Added(footprint, coc, cuts.front(), scale);
        for (const Cuts& cut : cuts) {
          int wrong = 0;
          Added(footprint, coc, cut, scale).ForEach([&](int dx, int dy, int64_t value) {
            const double most = bounds.mostAddedAt(dx, dy, radii, scale, ORBIQ::PolygonShape{});
            if ((value != uncut.at(dx, dy) || double(value) > most * kMargin) && ++wrong <= 3)
              ADD_FAILURE() << "coc " << coc << ", cuts " << cut[0] << " " << cut[1] << " "
                            << cut[2] << " " << cut[3] << ", exponent " << e << ": at (" << dx
                            << ", " << dy << ") " << value << ", uncut " << uncut.at(dx, dy)
                            << ", bound " << most;
          });
          ASSERT_EQ(wrong, 0);
        }
      }
    }
  }
}

// A frame of cut pixels whose centre element gathers the most: each offset
// takes the cut pixel that adds most there, over every radius and cut. Its
// sum stays within the bound of a frame of uncut pixels of those radii.
TEST_P(CutBoundTest, AFrameOfCutPixelsStaysWithinTheBounds) {
  const kit::Footprint footprint = GetParam();
  const ORBIQ::Footprint& bounds = *ORBIQ::FootprintFor(footprint);
  std::mt19937 random(13);
  for (uint32_t largest : {2u, 9u, 33u}) {
    for (int32_t e : {0, 12, 40}) {
      const float scale = ORBIQ::ScaleFactor(e, ORBIQ::LUMISK_PRECISION_64);
      Offsets most;
      for (uint32_t n = 0; n <= largest; ++n)
        for (const Cuts& cut : CutsFor(bounds.cutExtent(float(largest)), random))
          for (float t : {0.0f, 0.25f, 0.75f}) {
            if (n == largest && t > 0.0f) continue;
            Added(footprint, float(n) + t, cut, scale).ForEach([&](int dx, int dy, int64_t value) {
              most.at(dx, dy) = std::max(most.at(dx, dy), value);
            });
          }
      long double sum = 0.0L;
      int64_t largestValue = 0;
      most.ForEach([&](int, int, int64_t value) {
        sum += static_cast<long double>(value);
        largestValue = std::max(largestValue, value);
      });
      ORBIQ::SumBounds frame;
      frame.footprint = footprint;
      frame.precision = ORBIQ::LUMISK_PRECISION_64;
      frame.radii = ORBIQ::RadiiUpTo(largest);
      frame.maxRadius = largest;
      frame.brightest = 1.0;
      // One field's bound alone: in fields the fill's bound may be the larger.
      frame.fields = ORBIQ::LUMISK_FIELDS_SINGLE;
      const std::string where =
          "radii to " + std::to_string(largest) + ", exponent " + std::to_string(e);
      EXPECT_LE(sum, static_cast<long double>(ORBIQ::WorstCaseSum(frame, e) * kMargin)) << where;
      EXPECT_LE(double(largestValue), ORBIQ::LargestValue(frame, e) * kMargin) << where;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CutFootprints, CutBoundTest,
                         testing::Values(ORBIQ::LUMISK_FOOTPRINT_OCTAGON,
                                         ORBIQ::LUMISK_FOOTPRINT_BOX),
                         [](const testing::TestParamInfo<kit::Footprint>& param) {
                           return std::string(kit::NameOf(param.param));
                         });

}  // namespace
