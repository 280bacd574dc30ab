// When a frame call records nothing: no context, no kernels, or a descriptor
// that does not fit the buffers of the last resize.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "case_name.h"
#include "frame_variants.h"
#include "lumisk_fixture.h"

namespace lumisk_test {
namespace {

using ::testing::IsEmpty;

// Every frame call returns expected; if that is not success, nothing is recorded.
void ExpectEveryVariant(RecordingDevice& device, const ORBIQ::LUMISK_DESC& desc,
                        ORBIQ::LUMISK_RETURN_CODE expected) {
  for (const FrameVariant& variant : FrameVariants()) {
    SCOPED_TRACE(variant.name);
    device.ClearCalls();
    EXPECT_EQ(variant.render(desc), expected);
    if (expected != ORBIQ::LUMISK_RETURN_CODE_SUCCESS) {
      EXPECT_THAT(device.calls(), IsEmpty());
    } else {
      EXPECT_EQ(device.CallsNamed("Dispatch").size(), 4u);
    }
  }
}

// After a resize for 800 x 600 with radius 10 (padding 12, buffers 824 x 624),
// a frame fits only if its image plus twice the padding fits each dimension
// and its radius plus two fits the padding.
struct FitCase {
  const char* name;
  uint32_t width, height, radius;
  ORBIQ::LUMISK_RETURN_CODE expected;
};

class FrameFitTest : public LumiskTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FrameFitTest, ChecksEachDimensionAgainstTheBuffers) {
  desc.sourceWidth = 800;
  desc.sourceHeight = 600;
  desc.maxRadius = 10;
  MakeReady();

  desc.sourceWidth = GetParam().width;
  desc.sourceHeight = GetParam().height;
  desc.maxRadius = GetParam().radius;
  ExpectEveryVariant(device, desc, GetParam().expected);
}

constexpr auto kFits = ORBIQ::LUMISK_RETURN_CODE_SUCCESS;
constexpr auto kTooSmall = ORBIQ::LUMISK_RETURN_CODE_BUFFERS_TOO_SMALL;

INSTANTIATE_TEST_SUITE_P(
    Descriptors, FrameFitTest,
    ::testing::Values(FitCase{"SameAsResize", 800, 600, 10, kFits},
                      FitCase{"Smaller", 799, 1, 0, kFits},
                      // Same area, but rows longer than the buffer's.
                      FitCase{"Transposed", 600, 800, 10, kTooSmall},
                      FitCase{"Wider", 820, 600, 10, kTooSmall},
                      FitCase{"OnePixelWider", 801, 600, 10, kTooSmall},
                      FitCase{"OnePixelTaller", 800, 601, 10, kTooSmall},
                      FitCase{"LargerRadius", 800, 600, 11, kTooSmall},
                      // A smaller radius does not widen the padding the buffers have.
                      FitCase{"WiderWithSmallerRadius", 804, 600, 8, kTooSmall},
                      // Sums that would wrap in 32 bits.
                      FitCase{"RadiusWrapping", 800, 600, 0xFFFFFFFF, kTooSmall},
                      FitCase{"WidthWrapping", 0xFFFFFFE8, 600, 10, kTooSmall},
                      FitCase{"HeightWrapping", 800, 0xFFFFFFE8, 10, kTooSmall}),
    CaseName());

using FrameGuardTest = LumiskTest;

TEST_F(FrameGuardTest, BeforeAnyResizeNothingFits) {
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ExpectEveryVariant(device, desc, kTooSmall);
}

TEST_F(FrameGuardTest, AfterReleaseTheKeptGeometryHasNoBuffers) {
  MakeReady();
  ASSERT_EQ(ORBIQ::Lumisk_Release(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ExpectEveryVariant(device, desc, kTooSmall);
}

TEST_F(FrameGuardTest, AfterAnOversizedResizeThereAreNoBuffers) {
  MakeReady();
  ORBIQ::LUMISK_DESC huge = desc;
  huge.sourceWidth = 16384;
  huge.sourceHeight = 16384;
  ASSERT_EQ(ORBIQ::Lumisk_Resize(huge), ORBIQ::LUMISK_RETURN_CODE_FAIL);
  ExpectEveryVariant(device, desc, kTooSmall);
}

class FrameAfterFailedResizeTest : public LumiskTest, public ::testing::WithParamInterface<int> {};

TEST_P(FrameAfterFailedResizeTest, MissingAccumulationViewsMeanNothingFits) {
  MakeReady();
  device.FailCreation(GetParam());
  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_FAIL);
  ExpectEveryVariant(device, desc, kTooSmall);
}

INSTANTIATE_TEST_SUITE_P(EachCreation, FrameAfterFailedResizeTest, ::testing::Range(1, 5));

TEST_F(FrameGuardTest, WithoutAContextReturnsNoDeviceContext) {
  MakeReady();
  desc.deviceContext = nullptr;
  ExpectEveryVariant(device, desc, ORBIQ::LUMISK_RETURN_CODE_NO_DEVICE_CONTEXT);
}

TEST_F(FrameGuardTest, WithoutInitialiseFails) {
  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ExpectEveryVariant(device, desc, ORBIQ::LUMISK_RETURN_CODE_FAIL);
}

TEST_F(FrameGuardTest, AfterReleaseAndResizeFails) {
  MakeReady();
  ASSERT_EQ(ORBIQ::Lumisk_Release(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ExpectEveryVariant(device, desc, ORBIQ::LUMISK_RETURN_CODE_FAIL);
}

// Any one of the eight objects of an initialise missing.
class FrameAfterFailedInitializeTest : public LumiskTest,
                                       public ::testing::WithParamInterface<int> {};

TEST_P(FrameAfterFailedInitializeTest, Fails) {
  device.FailCreation(GetParam());
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_FAIL);
  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ExpectEveryVariant(device, desc, ORBIQ::LUMISK_RETURN_CODE_FAIL);
}

INSTANTIATE_TEST_SUITE_P(EachCreation, FrameAfterFailedInitializeTest, ::testing::Range(1, 9));

}  // namespace
}  // namespace lumisk_test
