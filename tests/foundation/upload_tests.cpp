// The constant block a frame uploads before each pass: its bytes, the scale
// factor, and a refused mapping, which stops the frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <string>
#include <vector>

#include "case_name.h"
#include "frame_variants.h"
#include "lumisk_fixture.h"
#include "params_bytes.h"

namespace lumisk_test {
namespace {

using ::testing::Each;
using ::testing::ElementsAreArray;

// These tests render frames and check the constant block written at each of the five Maps,
// together with the path taken when a Map fails. MakeReady prepares the library from desc, so a
// test changes desc before calling it. Uploads() then gives the bytes written and CallLines() the
// recorded calls, both since the last ClearCalls. Expected bytes come from ParamsBytes and
// expected calls from ExpectedFrame, which the failure tests cut off at the refused Map.
struct UploadCase {
  const char* name;
  uint32_t width, height, radius;
  int32_t scaleExponent;
  float scaleFactor;
};

class UploadBytesTest : public LumiskTest, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(UploadBytesTest, FiveUploadsWithTheRowPassSeeingTheBufferTransposed) {
  const UploadCase& c = GetParam();
  desc.sourceWidth = c.width;
  desc.sourceHeight = c.height;
  desc.maxRadius = c.radius;
  desc.scaleExponent = c.scaleExponent;
  MakeReady();
  const uint32_t padding = c.radius + 2;
  // The same geometry a resize stores: 100 x 60 with radius 4 gives 112 x 72.
  const uint32_t w = c.width + 2 * padding;
  const uint32_t h = c.height + 2 * padding;
  const std::vector<std::byte> normal =
      ParamsBytes({c.width, c.height, w, h, c.scaleFactor, padding});
  // Just the two buffer sizes trade places. The image size, scale factor and padding stay as they
  // are, so a pass that swapped the image size too would fail.
  const std::vector<std::byte> transposed =
      ParamsBytes({c.width, c.height, h, w, c.scaleFactor, padding});

  for (const FrameVariant& variant : FrameVariants()) {
    SCOPED_TRACE(variant.name);
    // Without this, the uploads of the previous variant would be counted with this one's five.
    device.ClearCalls();
    ASSERT_EQ(variant.render(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
    EXPECT_THAT(Uploads(), ElementsAreArray({normal, normal, normal, transposed, normal}));
  }
}

INSTANTIATE_TEST_SUITE_P(Descriptors, UploadBytesTest,
                         ::testing::Values(UploadCase{"Frame100x60", 100, 60, 4, 8, 256.0f},
                                           UploadCase{"Frame640x360", 640, 360, 10, 16, 65536.0f},
                                           UploadCase{"Frame17x1", 17, 1, 0, 0, 1.0f},
                                           UploadCase{"Frame1920x1080", 1920, 1080, 64, 31,
                                                      2147483648.0f}),
                         CaseName());

// 2^scaleExponent, always positive, the exponent clamped into 0..31.
struct ScaleCase {
  const char* name;
  int32_t exponent;
  float factor;
};

class ScaleFactorTest : public LumiskTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleFactorTest, IsTwoToTheClampedExponent) {
  desc.scaleExponent = GetParam().exponent;
  MakeReady();
  ASSERT_EQ(ORBIQ::Lumisk_Render(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);

  const std::vector<std::vector<std::byte>> uploads = Uploads();
  // Fatal, so that the loop below cannot pass merely because there were no uploads to look at.
  ASSERT_EQ(uploads.size(), 5u);
  for (const std::vector<std::byte>& upload : uploads)
    EXPECT_EQ(WordAt(upload, 24), std::bit_cast<uint32_t>(GetParam().factor));
}

// 32 and INT32_MAX clamp to 31, and negative exponents clamp to 0, giving 1. The factors are
// powers of two that a float holds exactly, so comparing bit patterns is sound. 2^31 does not fit
// a signed 32-bit integer, so a factor computed in one would come out wrong.
INSTANTIATE_TEST_SUITE_P(Exponents, ScaleFactorTest,
                         ::testing::Values(ScaleCase{"Zero", 0, 1.0f}, ScaleCase{"One", 1, 2.0f},
                                           ScaleCase{"Sixteen", 16, 65536.0f},
                                           ScaleCase{"Thirty", 30, 1073741824.0f},
                                           ScaleCase{"ThirtyOne", 31, 2147483648.0f},
                                           ScaleCase{"ThirtyTwo", 32, 2147483648.0f},
                                           ScaleCase{"Largest", INT32_MAX, 2147483648.0f},
                                           ScaleCase{"MinusOne", -1, 1.0f},
                                           ScaleCase{"Smallest", INT32_MIN, 1.0f}),
                         CaseName());

// The nth Map of a frame is refused, or succeeds without a pointer: the frame
// stops there, unbinds what it bound so far and reports the failure.
struct MapFailureCase {
  const char* name;
  // Counted from 1. It must lie within 1 to 5, because the expected uploads are the first nth - 1
  // of five.
  int nth;
  MapFault fault;
  std::vector<std::string> unbinding;  // what follows the refused Map
};

// These must match the recorder's text exactly, since they are compared as whole lines.
const char* const kNoSampler = "CSSetSamplers(0, 1, [null])";
const char* const kNoViews = "CSSetUnorderedAccessViews(0, 3, [null, null, null], null)";
const char* const kNoKernel = "CSSetShader(null, null, 0)";
const char* const kNoSources = "CSSetShaderResources(0, 2, [null, null])";
const char* const kNoConstants = "CSSetConstantBuffers(0, 1, [null])";

class FailedMapTest : public LumiskTest, public ::testing::WithParamInterface<MapFailureCase> {};

TEST_P(FailedMapTest, StopsTheFrameUnbindsAndFails) {
  MakeReady();
  const uint32_t w = 112, h = 72;
  const std::vector<std::byte> normal = ParamsBytes({100, 60, w, h, 256.0f, 6});
  const std::vector<std::byte> transposed = ParamsBytes({100, 60, h, w, 256.0f, 6});
  const std::vector<std::vector<std::byte>> allUploads = {normal, normal, normal, transposed,
                                                          normal};
  // The refused Map uploads nothing: for nth = 4 the three normal blocks remain and the transposed
  // one is absent.
  const std::vector<std::vector<std::byte>> expectedUploads(
      allUploads.begin(), allUploads.begin() + (GetParam().nth - 1));

  for (const FrameVariant& variant : FrameVariants()) {
    SCOPED_TRACE(variant.name);
    // The quarter-resolution variant starts with 7 x 4 groups where the others use 13 x 8. The
    // later passes have the same group counts in all variants.
    const bool block = variant.render == ORBIQ::Lumisk_RenderQuarterRes;
    // The frame's listing up to the nth Map, then the unbinding.
    std::vector<std::string> expectedLines =
        ExpectedFrame(variant, {block ? Groups{7, 4, 1} : Groups{13, 8, 1}, Groups{2, 1, 1},
                                Groups{2, 1, 1}, Groups{13, 8, 1}});
    int maps = 0;
    for (auto line = expectedLines.begin(); line != expectedLines.end(); ++line) {
      // The count advances on Map lines alone, because && skips the increment for the rest. The
      // refused Map is itself recorded, so the cut comes after it, and the loop ends at once since
      // erasing invalidates the end iterator.
      if (line->starts_with("Map(") && ++maps == GetParam().nth) {
        expectedLines.erase(line + 1, expectedLines.end());
        break;
      }
    }
    expectedLines.insert(expectedLines.end(), GetParam().unbinding.begin(),
                         GetParam().unbinding.end());

    device.ClearCalls();
    // Set again for each variant, because the fault is spent once it has struck.
    device.FailNthMap(GetParam().nth, GetParam().fault);
    EXPECT_EQ(variant.render(desc), ORBIQ::LUMISK_RETURN_CODE_FAIL);

    EXPECT_THAT(CallLines(), ElementsAreArray(expectedLines));
    EXPECT_THAT(Uploads(), ElementsAreArray(expectedUploads));
    // Some faults hand out a pointer along with a failure code. The memory behind it must keep its
    // fill byte, which shows that the code is checked before anything is written.
    for (const std::vector<std::byte>& memory : device.context()->refusedMapMemory())
      EXPECT_THAT(memory, Each(kUnwrittenByte));
  }
}

// The unbinding grows with the progress of the frame: the sampler alone at the first Map, then
// also the kernel, sources and constants, and from the third Map on the unordered access views.
// The fourth case reports S_OK without a pointer, which must count as a failure too.
INSTANTIATE_TEST_SUITE_P(
    Faults, FailedMapTest,
    ::testing::Values(MapFailureCase{"FirstRefused", 1, {E_FAIL, false}, {kNoSampler}},
                      MapFailureCase{"SecondRefusedWithAPointer",
                                     2,
                                     {E_FAIL, true},
                                     {kNoSampler, kNoKernel, kNoSources, kNoConstants}},
                      MapFailureCase{"ThirdStillDrawing",
                                     3,
                                     {DXGI_ERROR_WAS_STILL_DRAWING, true},
                                     {kNoSampler, kNoViews, kNoKernel, kNoSources, kNoConstants}},
                      MapFailureCase{"RowPassNoPointer",
                                     4,
                                     {S_OK, false},
                                     {kNoSampler, kNoViews, kNoKernel, kNoSources, kNoConstants}},
                      MapFailureCase{"LastOutOfMemory",
                                     5,
                                     {E_OUTOFMEMORY, true},
                                     {kNoSampler, kNoViews, kNoKernel, kNoSources, kNoConstants}}),
    CaseName());

using UploadTest = LumiskTest;

TEST_F(UploadTest, EveryMapRefusedRecordsOnlyTheSamplerAndItsUnbinding) {
  MakeReady();
  // Set once outside the loop, since this fault stays in force across frames and ClearCalls does
  // not lift it.
  device.FailEveryMap({E_FAIL, true});
  for (const FrameVariant& variant : FrameVariants()) {
    SCOPED_TRACE(variant.name);
    device.ClearCalls();
    EXPECT_EQ(variant.render(desc), ORBIQ::LUMISK_RETURN_CODE_FAIL);
    // The first Map comes before any kernel, view or source is bound, so the sampler is all there
    // is to undo.
    EXPECT_THAT(CallLines(),
                ElementsAreArray(std::vector<std::string>{
                    "CSSetSamplers(0, 1, [clampSampler])",
                    "Map(paramsBuffer, 0, " + std::to_string(D3D11_MAP_WRITE_DISCARD) + ", 0)",
                    kNoSampler}));
  }
  for (const std::vector<std::byte>& memory : device.context()->refusedMapMemory())
    EXPECT_THAT(memory, Each(kUnwrittenByte));
}

TEST_F(UploadTest, AFrameAfterARefusedMapRecordsTheWholeSequence) {
  MakeReady();
  // The fault strikes once, so the next frame can run through. That frame must not depend on
  // anything left over from the one that stopped.
  device.FailNthMap(3);
  ASSERT_EQ(ORBIQ::Lumisk_Render(desc), ORBIQ::LUMISK_RETURN_CODE_FAIL);
  device.ClearCalls();

  EXPECT_EQ(ORBIQ::Lumisk_Render(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_THAT(CallLines(), ElementsAreArray(ExpectedFrame(FrameVariants()[0],
                                                          {Groups{13, 8, 1}, Groups{2, 1, 1},
                                                           Groups{2, 1, 1}, Groups{13, 8, 1}})));
}

}  // namespace
}  // namespace lumisk_test
