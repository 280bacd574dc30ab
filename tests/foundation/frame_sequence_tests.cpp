// The commands each frame call records and the sizes of its four dispatches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "case_name.h"
#include "frame_variants.h"
#include "lumisk_fixture.h"

namespace lumisk_test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class FrameSequenceTest : public LumiskTest, public ::testing::WithParamInterface<FrameVariant> {};

// 100 x 60, radius 4: buffers of 112 x 72.
TEST_P(FrameSequenceTest, RecordsTheWholeSequenceAndNothingElse) {
  MakeReady();
  const ORBIQ::LumiskState before = state;
  const bool block = GetParam().render == ORBIQ::Lumisk_RenderQuarterRes;
  const Groups spread = block ? Groups{7, 4, 1} : Groups{13, 8, 1};

  EXPECT_EQ(GetParam().render(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);

  EXPECT_THAT(CallLines(),
              ElementsAreArray(ExpectedFrame(
                  GetParam(), {spread, Groups{2, 1, 1}, Groups{2, 1, 1}, Groups{13, 8, 1}})));
  EXPECT_EQ(std::memcmp(&state, &before, sizeof(state)), 0) << "a frame changes no state";
}

TEST_P(FrameSequenceTest, TwoFramesRecordTheSameCommands) {
  MakeReady();
  ASSERT_EQ(GetParam().render(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  const std::vector<std::string> first = CallLines();
  device.ClearCalls();

  ASSERT_EQ(GetParam().render(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_EQ(CallLines(), first);
  EXPECT_THAT(device.Creations(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Variants, FrameSequenceTest, ::testing::ValuesIn(FrameVariants()),
                         CaseName());

// The four dispatches of a frame for a size: spread over the pixels (over the
// 2 x 2 blocks for the block variant) in groups of 8 x 8, integration over
// the buffer's columns and then rows in groups of 64, resolve over the pixels.
struct DispatchCase {
  const char* name;
  uint32_t width, height, radius;
  Groups spread, blockSpread, columns, rows, resolve;
};

class FrameDispatchTest : public LumiskTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(FrameDispatchTest, CoversEveryPixelBlockColumnAndRow) {
  const DispatchCase& c = GetParam();
  desc.sourceWidth = c.width;
  desc.sourceHeight = c.height;
  desc.maxRadius = c.radius;
  MakeReady();

  for (const FrameVariant& variant : FrameVariants()) {
    SCOPED_TRACE(variant.name);
    device.ClearCalls();
    ASSERT_EQ(variant.render(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
    std::vector<Groups> dispatched;
    for (const CallRecord* call : device.CallsNamed("Dispatch"))
      dispatched.push_back({static_cast<uint32_t>(call->Uint(0)),
                            static_cast<uint32_t>(call->Uint(1)),
                            static_cast<uint32_t>(call->Uint(2))});
    const bool block = variant.render == ORBIQ::Lumisk_RenderQuarterRes;
    EXPECT_THAT(dispatched,
                ElementsAreArray({block ? c.blockSpread : c.spread, c.columns, c.rows, c.resolve}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FrameDispatchTest,
    ::testing::Values(
        // Buffers 112 x 72; 50 x 30 blocks.
        DispatchCase{
            "Frame100x60", 100, 60, 4, {13, 8, 1}, {7, 4, 1}, {2, 1, 1}, {2, 1, 1}, {13, 8, 1}},
        // 17 pixels are 9 blocks: the ninth needs a second group. Buffers 21 x 5.
        DispatchCase{"Width17", 17, 1, 0, {3, 1, 1}, {2, 1, 1}, {1, 1, 1}, {1, 1, 1}, {3, 1, 1}},
        // 16 pixels are 8 blocks, one group; 33 are 17 blocks, three groups. Buffers 20 x 37.
        DispatchCase{
            "Width16Height33", 16, 33, 0, {2, 5, 1}, {1, 3, 1}, {1, 1, 1}, {1, 1, 1}, {2, 5, 1}},
        // 33 x 31 are 17 x 16 blocks. Buffers 41 x 39.
        DispatchCase{
            "Frame33x31", 33, 31, 2, {5, 4, 1}, {3, 2, 1}, {1, 1, 1}, {1, 1, 1}, {5, 4, 1}},
        DispatchCase{"OnePixel", 1, 1, 0, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
        // Buffers 16516 x 232: 258 full groups of columns and one for the last four.
        DispatchCase{"WidestFrame",
                     16384,
                     100,
                     64,
                     {2048, 13, 1},
                     {1024, 7, 1},
                     {259, 1, 1},
                     {4, 1, 1},
                     {2048, 13, 1}}),
    CaseName());

}  // namespace
}  // namespace lumisk_test
