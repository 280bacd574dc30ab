// The benchmark harness resizes exactly when the library would refuse the
// frame on the grids of the last resize, so that no benchmark runs a frame
// without what it binds and none pays for a resize it does not need.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "footprints.h"
#include "lumisk.h"
#include "recording_device.h"
#include "sizing.h"

namespace {

constexpr uint32_t kWidth = 24, kHeight = 16, kMaxRadius = 3;

struct NamedOptions {
  std::string name;
  ORBIQ::LUMISK_OPTIONS options;
};

// Every footprint at both precisions in both encodings, in one field, in one
// field with occlusion (which does nothing there), and in near and far fields
// with and without it; with alpha and without.
std::vector<NamedOptions> EveryRequest() {
  const struct {
    const char* name;
    ORBIQ::LUMISK_FIELDS fields;
    ORBIQ::LUMISK_OCCLUSION occlusion;
  } settings[] = {
      {"one field", ORBIQ::LUMISK_FIELDS_SINGLE, ORBIQ::LUMISK_OCCLUSION_OFF},
      {"one field, occlusion", ORBIQ::LUMISK_FIELDS_SINGLE, ORBIQ::LUMISK_OCCLUSION_ON},
      {"near and far", ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR, ORBIQ::LUMISK_OCCLUSION_OFF},
      {"near and far, occlusion", ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR, ORBIQ::LUMISK_OCCLUSION_ON},
  };
  std::vector<NamedOptions> requests;
  for (kit::Footprint footprint : kit::AllFootprints())
    for (ORBIQ::LUMISK_PRECISION precision :
         {ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_PRECISION_64})
      for (ORBIQ::LUMISK_ENCODING encoding :
           {ORBIQ::LUMISK_ENCODING_GAMMA, ORBIQ::LUMISK_ENCODING_LINEAR})
        for (const auto& setting : settings)
          for (ORBIQ::LUMISK_ALPHA alpha : {ORBIQ::LUMISK_ALPHA_OFF, ORBIQ::LUMISK_ALPHA_ON})
            requests.push_back(
                {std::string(kit::NameOf(footprint)) + " " + std::to_string(precision) + " bits " +
                     (encoding == ORBIQ::LUMISK_ENCODING_GAMMA ? "gamma" : "linear") + ", " +
                     setting.name + (alpha == ORBIQ::LUMISK_ALPHA_ON ? ", alpha" : ""),
                 kit::OptionsFor(footprint, precision, encoding, setting.fields, setting.occlusion,
                                 alpha)});
  return requests;
}

bench::Sizing SizingOf(const ORBIQ::LUMISK_OPTIONS& options) {
  const std::optional<bench::Sizing> sizing =
      bench::SizingFor(kWidth, kHeight, kMaxRadius, options);
  EXPECT_TRUE(sizing.has_value());
  return sizing.value_or(bench::Sizing{});
}

// A fresh resize for the options: released and initialised again first, so
// that no kernel an earlier resize created helps a frame after it.
void ResizeAfresh(ORBIQ::LUMISK_DESC& desc, const ORBIQ::LUMISK_OPTIONS& options) {
  ORBIQ::Lumisk_Release(desc);
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
}

// Whether the library runs the frame on what the last resize made; a frame
// it refuses is refused for that, never for anything else.
bool LibraryRuns(const ORBIQ::LUMISK_DESC& desc, const ORBIQ::LUMISK_OPTIONS& options) {
  const ORBIQ::LUMISK_RETURN_CODE frame = ORBIQ::Lumisk_RenderWithOptions(desc, options);
  EXPECT_TRUE(frame == ORBIQ::LUMISK_RETURN_CODE_SUCCESS ||
              frame == ORBIQ::LUMISK_RETURN_CODE_BUFFERS_TOO_SMALL ||
              frame == ORBIQ::LUMISK_RETURN_CODE_PRECISION_MISMATCH ||
              frame == ORBIQ::LUMISK_RETURN_CODE_ALPHA_MISMATCH)
      << "result code " << frame;
  return frame == ORBIQ::LUMISK_RETURN_CODE_SUCCESS;
}

TEST(BenchSizing, AResizeServesExactlyTheFramesTheLibraryRunsOnIt) {
  lumisk_test::RecordingDevice device;
  ORBIQ::LUMISK_DESC desc;
  desc.device = &device;
  desc.deviceContext = device.context();
  desc.colorView = nullptr;
  desc.resultView = nullptr;
  desc.sourceWidth = kWidth;
  desc.sourceHeight = kHeight;
  desc.maxRadius = kMaxRadius;
  desc.scaleExponent = 8;
  const std::vector<NamedOptions> requests = EveryRequest();
  int served = 0, refused = 0;
  for (const NamedOptions& first : requests) {
    ASSERT_NO_FATAL_FAILURE(ResizeAfresh(desc, first.options));
    for (const NamedOptions& then : requests) {
      device.ClearCalls();
      const bool runs = LibraryRuns(desc, then.options);
      EXPECT_EQ(bench::Serves(SizingOf(first.options), SizingOf(then.options)), runs)
          << then.name << " after a resize for " << first.name;
      ++(runs ? served : refused);
    }
  }
  ORBIQ::Lumisk_Release(desc);
  EXPECT_TRUE(device.problems().empty());
  // Both answers come up, or the comparison above would say little.
  EXPECT_GT(served, 0);
  EXPECT_GT(refused, 0);
}

// Size, radius, precision and alpha are each the frame's own.
TEST(BenchSizing, AnotherSizeRadiusPrecisionOrAlphaNeedsAResize) {
  const ORBIQ::LUMISK_OPTIONS options = kit::OptionsFor(
      ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_PRECISION_64, ORBIQ::LUMISK_ENCODING_LINEAR,
      ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR, ORBIQ::LUMISK_OCCLUSION_ON);
  const bench::Sizing made = SizingOf(options);
  ASSERT_TRUE(bench::Serves(made, made));
  const ORBIQ::LUMISK_OPTIONS narrower = kit::OptionsFor(
      ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_ENCODING_LINEAR,
      ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR, ORBIQ::LUMISK_OCCLUSION_ON);
  const std::optional<bench::Sizing> others[] = {
      bench::SizingFor(kWidth + 2, kHeight, kMaxRadius, options),
      bench::SizingFor(kWidth, kHeight - 2, kMaxRadius, options),
      bench::SizingFor(kWidth, kHeight, kMaxRadius + 1, options),
      bench::SizingFor(kWidth, kHeight, kMaxRadius, narrower),
      bench::SizingFor(
          kWidth, kHeight, kMaxRadius,
          kit::OptionsFor(ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_PRECISION_64,
                          ORBIQ::LUMISK_ENCODING_LINEAR, ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR,
                          ORBIQ::LUMISK_OCCLUSION_ON, ORBIQ::LUMISK_ALPHA_ON)),
  };
  for (const std::optional<bench::Sizing>& other : others) {
    ASSERT_TRUE(other.has_value());
    EXPECT_FALSE(bench::Serves(made, *other));
  }
}

TEST(BenchSizing, OptionsTheLibraryDoesNotReadHaveNoSizing) {
  ORBIQ::LUMISK_OPTIONS tooSmall;
  tooSmall.structSize = 8;
  ORBIQ::LUMISK_OPTIONS unknown;
  unknown.precision = static_cast<ORBIQ::LUMISK_PRECISION>(48);
  EXPECT_FALSE(bench::SizingFor(kWidth, kHeight, kMaxRadius, tooSmall).has_value());
  EXPECT_FALSE(bench::SizingFor(kWidth, kHeight, kMaxRadius, unknown).has_value());
}

}  // namespace
