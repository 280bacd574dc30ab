// The thin-lens circle of confusion and the decoding of stored depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "thin_lens.h"
#include "tool_error.h"

namespace {

using lumisk_tool::DepthEncoding;
using lumisk_tool::DepthStorage;
using lumisk_tool::Lens;

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ThinLens, OnePixelMatchesTheFormulaWorkedByHand) {
  // 50 mm at f/2 on a 36 mm sensor 1920 pixels wide, focused at 4 m; a point at 2 m.
  // Aperture 25 mm, magnification 50 / 3950, defocus 1 - 4/2 = -1: the circle on the
  // sensor is 0.025 * 0.0126582 = 0.316456 mm across, 16.878 pixels, radius -8.439.
  const Lens lens{4.0, 2.0, 50.0, 36.0};
  lumisk_tool::ScalarImage depth(1920, 2);
  std::fill(depth.values.begin(), depth.values.end(), 4.0f);
  depth.At(700, 1) = 2.0f;
  const auto coc = lumisk_tool::CocFromDepth(depth, "depth.exr", lens, DepthStorage{});
  EXPECT_NEAR(coc.At(700, 1), -8.439, 0.001);
  EXPECT_EQ(coc.At(700, 0), 0.0f);  // on the focus plane
}

TEST(ThinLens, RadiusGrowsWithDefocusAndTendsToALimitAtInfinity) {
  const Lens lens{3.0, 1.4, 85.0, 36.0};
  const double limit = lumisk_tool::CocRadiusPixels(kInf, lens, 1000);
  // The hand formula at infinity: 0.5 F^2 / (N (S - F)) pixels-per-metre.
  EXPECT_NEAR(limit, 0.5 * 0.085 * 0.085 / (1.4 * (3.0 - 0.085)) * (1000 / 0.036), 1e-9);
  double previous = 0.0;
  for (double distance : {3.5, 5.0, 10.0, 100.0, 1e6}) {
    const double radius = lumisk_tool::CocRadiusPixels(distance, lens, 1000);
    EXPECT_GT(radius, previous) << distance;
    EXPECT_LT(radius, limit) << distance;
    previous = radius;
  }
  // In front of the focus plane the radius is negative and without bound.
  EXPECT_LT(lumisk_tool::CocRadiusPixels(1.0, lens, 1000), -limit);
  // Twice the pixels across the same sensor, twice the radius.
  EXPECT_DOUBLE_EQ(lumisk_tool::CocRadiusPixels(10.0, lens, 2000),
                   2.0 * lumisk_tool::CocRadiusPixels(10.0, lens, 1000));
}

struct DepthCase {
  DepthEncoding encoding;
  double farPlane;
};

// Test names and listings show the case, not its bytes.
void PrintTo(const DepthCase& c, std::ostream* out) {
  *out << (c.encoding == DepthEncoding::kReversedNdc ? "reversed-ndc" : "ndc") << " far "
       << c.farPlane;
}

class DeviceDepth : public testing::TestWithParam<DepthCase> {};

// Device depth made by the projection d = far (z - near) / (z (far - near)),
// d = 1 - near / z for an infinite far plane, comes back as z.
TEST_P(DeviceDepth, DecodesTheDistanceItWasProjectedFrom) {
  const DepthStorage storage{GetParam().encoding, 0.1, GetParam().farPlane};
  const double n = storage.nearPlane, f = storage.farPlane;
  for (double z : {0.1, 0.5, 3.0, 40.0, 250.0}) {
    if (z > f) continue;
    double d = std::isinf(f) ? 1.0 - n / z : f * (z - n) / (z * (f - n));
    if (storage.encoding == DepthEncoding::kReversedNdc) d = 1.0 - d;
    EXPECT_NEAR(lumisk_tool::DistanceFromDepth(d, storage), z, z * 1e-9) << z;
  }
  const double farDepth = storage.encoding == DepthEncoding::kNdc ? 1.0 : 0.0;
  const double farthest = lumisk_tool::DistanceFromDepth(farDepth, storage);
  if (std::isinf(f))
    EXPECT_EQ(farthest, f);
  else
    EXPECT_NEAR(farthest, f, f * 1e-9);
  EXPECT_TRUE(std::isnan(lumisk_tool::DistanceFromDepth(1.5, storage)));
  EXPECT_TRUE(std::isnan(lumisk_tool::DistanceFromDepth(-0.1, storage)));
}

INSTANTIATE_TEST_SUITE_P(Encodings, DeviceDepth,
                         testing::Values(DepthCase{DepthEncoding::kNdc, 250.0},
                                         DepthCase{DepthEncoding::kReversedNdc, 250.0},
                                         DepthCase{DepthEncoding::kNdc, kInf},
                                         DepthCase{DepthEncoding::kReversedNdc, kInf}),
                         [](const testing::TestParamInfo<DepthCase>& param) {
                           const bool reversed =
                               param.param.encoding == DepthEncoding::kReversedNdc;
                           return std::string(reversed ? "ReversedNdc" : "Ndc") +
                                  (std::isinf(param.param.farPlane) ? "InfiniteFar" : "FiniteFar");
                         });

struct BadDepthCase {
  DepthStorage storage;
  float value;
  bool fromIntegers;
  const char* message;
};

TEST(ThinLens, ADepthThatIsNoneIsReportedWithFileAndPixel) {
  const DepthStorage linear{}, ndc{DepthEncoding::kNdc, 0.1, 100.0};
  const BadDepthCase cases[] = {
      {linear, -1.0f, false, "depth.exr: pixel (1, 0) holds -1, not a distance above 0"},
      {linear, 0.0f, false, "depth.exr: pixel (1, 0) holds 0, not a distance above 0"},
      {linear, std::nanf(""), false, "depth.exr: pixel (1, 0) holds nan, not a distance above 0"},
      {ndc, 1.25f, false, "depth.exr: pixel (1, 0) holds 1.25, not a device depth from 0 to 1"},
      {linear, 0.5f, true, "depth.exr: integer pixels hold no distances"},
  };
  for (const BadDepthCase& c : cases) {
    lumisk_tool::ScalarImage depth(2, 1);
    depth.values = {0.5f, c.value};
    depth.fromIntegers = c.fromIntegers;
    try {
      lumisk_tool::CocFromDepth(depth, "depth.exr", Lens{4.0}, c.storage);
      ADD_FAILURE() << "accepted " << c.message;
    } catch (const lumisk_tool::ToolError& error) {
      EXPECT_EQ(error.status(), lumisk_tool::ExitStatus::kBadInput);
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
  }
}

TEST(ThinLens, IntegerDeviceDepthIsAccepted) {
  lumisk_tool::ScalarImage depth(1, 1);
  depth.values = {0.5f};
  depth.fromIntegers = true;
  const DepthStorage ndc{DepthEncoding::kNdc, 1.0, 3.0};  // d = 0.5 at z = 1.5
  const Lens lens{1.5, 2.0, 50.0, 36.0};
  EXPECT_NEAR(lumisk_tool::CocFromDepth(depth, "d.png", lens, ndc).At(0, 0), 0.0, 1e-6);
}

}  // namespace
