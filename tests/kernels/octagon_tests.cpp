// The octagon footprint against a direct rasterisation of its octagons: the
// grid's sums cell by cell, a lone pixel's support, the blend of a fractional
// radius and the weight a pixel keeps, at 32 and 64 bits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "footprints.h"
#include "gpu_frame.h"
#include "octagon_shape.h"
#include "test_images.h"

namespace {

using ORBIQ::LUMISK_PRECISION;
using ORBIQ::LUMISK_PRECISION_32;
using ORBIQ::LUMISK_PRECISION_64;

// The octagon frame of the image at the precision, on a frame of its own.
struct OctagonFrame {
  OctagonFrame(const reference::Image& image, const reference::Settings& settings,
               LUMISK_PRECISION precision) {
    frame.Load(image, settings, precision);
    EXPECT_EQ(frame.Render(ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_ENCODING_LINEAR),
              ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  }
  gpu::Frame frame;
};

struct GridCase {
  const char* name;
  uint32_t width, height, maxRadius;
  int32_t exponent32, exponent64;
  float maxCoc;  // of the random image's coc; special values are set on top
};

const GridCase kGridCases[] = {
    // Footprints that reach every side of the padded grid.
    {"EdgeTouching", 7, 5, 9, 20, 50, 12.0f},
    {"OnePixel", 1, 1, 6, 20, 50, 9.0f},
    {"OneRow", 13, 1, 4, 20, 50, 5.0f},
    {"OneColumn", 1, 11, 4, 20, 50, 5.0f},
    // Sums that wrap a 32-bit word and carry into the next.
    {"Bright", 16, 12, 5, 31, 62, 6.0f},
    {"WidestRadius", 9, 6, 64, 24, 56, 80.0f},
};

class OctagonGrid : public ::testing::TestWithParam<std::tuple<GridCase, LUMISK_PRECISION>> {};

TEST_P(OctagonGrid, EqualsTheRasterisedOctagons) {
  const auto& [c, precision] = GetParam();
  reference::Image image = test_images::Random(c.width, c.height, c.maxCoc, 7);
  // The values a coc may take that are not a radius at all.
  const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 1e30f, -2.75f};
  for (size_t i = 0; i < std::size(specials) && 3 * i < image.coc.size(); ++i)
    image.coc[3 * i] = specials[i];
  const reference::Settings settings{
      c.maxRadius, precision == LUMISK_PRECISION_32 ? c.exponent32 : c.exponent64};

  OctagonFrame run(image, settings, precision);
  if (precision == LUMISK_PRECISION_32)
    gpu::ExpectGridMatches(run.frame.ReadAccumulation(),
                           reference::Accumulate(image, settings, ORBIQ::LUMISK_FOOTPRINT_OCTAGON));
  else
    gpu::ExpectGridMatches(
        run.frame.ReadAccumulation64(),
        reference::Accumulate64(image, settings, ORBIQ::LUMISK_FOOTPRINT_OCTAGON));
}

INSTANTIATE_TEST_SUITE_P(Cases, OctagonGrid,
                         ::testing::Combine(::testing::ValuesIn(kGridCases),
                                            ::testing::Values(LUMISK_PRECISION_32,
                                                              LUMISK_PRECISION_64)),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param).name) +
                                  (std::get<1>(test.param) == LUMISK_PRECISION_32 ? "32" : "64");
                         });

// One lit pixel in the middle of a black, sharp image.
reference::Image LonePixel(uint32_t side, float coc) {
  reference::Image image = test_images::Black(side, side);
  test_images::Set(image, side / 2, side / 2, {1.0f, 1.0f, 1.0f}, coc);
  return image;
}

TEST(Octagon, LonePixelLightsExactlyItsOctagon) {
  for (int radius : {0, 1, 2, 7, 16, 64}) {
    SCOPED_TRACE(radius);
    const uint32_t side = 2 * 64 + 3, centre = side / 2;
    OctagonFrame run(LonePixel(side, static_cast<float>(radius)), {64, 40}, LUMISK_PRECISION_64);
    const std::vector<gpu::Rgba> output = run.frame.ReadOutput();
    ASSERT_EQ(output.size(), size_t{side} * side);
    int wrong = 0;
    for (uint32_t y = 0; y < side; ++y)
      for (uint32_t x = 0; x < side; ++x) {
        const bool inside =
            reference::InsideOctagon(radius, int(x) - int(centre), int(y) - int(centre));
        const bool lit = output[y * side + x][0] > 0.0f;
        if (lit != inside && ++wrong <= 5)
          ADD_FAILURE() << "(" << x << ", " << y << ") lit " << lit << ", inside " << inside;
      }
  }
}

// The sum of the red channel over the whole grid, which holds every footprint:
// the weight of the one pixel with colour, a red of 1.
int64_t TotalRed(const std::vector<gpu::Sums64>& grid) {
  int64_t total = 0;
  for (const gpu::Sums64& cell : grid) total += cell[0];
  return total;
}

using reference::OctagonPixels;

TEST(Octagon, FractionalRadiusBlendsTheTwoOctagonsAround) {
  // 3.25: three quarters of the weight over the octagon of 3, a quarter over that of 4.
  const uint32_t side = 15, centre = side / 2;
  const int32_t exponent = 40;
  OctagonFrame run(LonePixel(side, 3.25f), {6, exponent}, LUMISK_PRECISION_64);
  const std::vector<gpu::Sums64> grid = run.frame.ReadAccumulation64();
  const uint32_t padding = 8, width = side + 2 * padding;
  // Each share's value is formed in single precision, as the kernel forms it.
  const float unit = std::ldexp(1.0f, exponent);
  const auto inner = static_cast<int64_t>(std::nearbyint(unit * 0.75f / float(OctagonPixels(3))));
  const auto outer = static_cast<int64_t>(std::nearbyint(unit * 0.25f / float(OctagonPixels(4))));
  for (int y = -5; y <= 5; ++y)
    for (int x = -5; x <= 5; ++x) {
      const int64_t expected = (reference::InsideOctagon(3, x, y) ? inner : 0) +
                               (reference::InsideOctagon(4, x, y) ? outer : 0);
      // Red: the sharp black pixels around add weight but no colour.
      EXPECT_EQ(grid[(centre + padding + y) * width + centre + padding + x][0], expected)
          << "(" << x << ", " << y << ")";
    }
  EXPECT_GT(outer, 0);
}

TEST(Octagon, EveryPixelKeepsItsWeight) {
  // Away from the image's borders a pixel's footprint sums to 2^e, give or take
  // the single-precision rounding of its value and half a unit per cell.
  const int32_t exponent = 36;
  for (float coc : {0.0f, 1.0f, 2.5f, 7.0f, 16.75f, 63.5f, 64.0f}) {
    SCOPED_TRACE(coc);
    OctagonFrame run(LonePixel(9, coc), {64, exponent}, LUMISK_PRECISION_64);
    const int n = static_cast<int>(coc);
    const double slack = 0.5 * double(OctagonPixels(n) + (coc > n ? OctagonPixels(n + 1) : 0)) +
                         std::ldexp(1.0, exponent - 23);
    EXPECT_NEAR(double(TotalRed(run.frame.ReadAccumulation64())), std::ldexp(1.0, exponent), slack);
  }
}

}  // namespace
